/*
 * Draws a country row by hand: the style paints the background, then the flag and the texts are
 * placed from the item's roles. The trailing text is measured before the title and subtitle, which
 * get the width that is left. A subtitle decides the form: paint() splits the text into two lines
 * and sizeHint() gives a taller row.
 */
#include "shared/phone_field/country_row_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include "utils/country_flag.h"

namespace {

constexpr int kCountryRowPadding = 16;
constexpr int kCountryRowGap = 16;

}  // namespace

void CountryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    panel.text.clear();
    panel.icon = QIcon();
    const QStyle* style = panel.widget ? panel.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, panel.widget);

    const Qt::LayoutDirection direction = option.direction;
    const QRect row = option.rect.adjusted(kCountryRowPadding, 0, -kCountryRowPadding, 0);
    const auto place = [&](const QRect& logical) { return QStyle::visualRect(direction, row, logical); };

    const QSize flagSize = CountryFlag::kSize;
    // center().y() rounds down: in a row 52 high that starts at 0 it is 25, and the + 1 brings the
    // flag to the middle at 26.
    const QRect flagBox(row.left(), row.center().y() - flagSize.height() / 2 + 1, flagSize.width(),
                        flagSize.height());
    painter->drawPixmap(place(flagBox), index.data(Qt::DecorationRole).value<QPixmap>());

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorRole textRole = selected ? QPalette::HighlightedText : QPalette::Text;
    // The view goes on using this painter, so restore() puts the pen back at the end.
    painter->save();
    painter->setPen(option.palette.color(textRole));

    const QString trailing = index.data(trailingRole).toString();
    // An empty text takes no width. One 40 wide gets 44: if the padded row ends at 383, its box
    // runs from 340 to 383, and the title stops 16 before it.
    const int trailingWidth = trailing.isEmpty() ? 0 : option.fontMetrics.horizontalAdvance(trailing) + 4;
    const QRect trailingBox(row.right() - trailingWidth + 1, row.top(), trailingWidth, row.height());
    painter->drawText(place(trailingBox), Qt::AlignCenter, trailing);

    const int textLeft = flagBox.right() + 1 + kCountryRowGap;
    const QRect textBox(textLeft, row.top(), trailingBox.left() - kCountryRowGap - textLeft, row.height());
    const QString title = index.data(Qt::DisplayRole).toString();
    const QString subtitle = index.data(subtitleRole).toString();
    const Qt::Alignment start = Qt::AlignLeading | Qt::AlignVCenter;
    if (subtitle.isEmpty()) {
        painter->drawText(place(textBox), start,
                          option.fontMetrics.elidedText(title, Qt::ElideRight, textBox.width()));
    } else {
        // In a row 64 high each half is 32; the title sits at the bottom of its half and the
        // subtitle at the top of the other, so the lines meet in the middle.
        const int half = textBox.height() / 2;
        const QRect titleBox(textBox.left(), textBox.top(), textBox.width(), half);
        const QRect subtitleBox(textBox.left(), textBox.top() + half, textBox.width(), half);
        painter->drawText(place(titleBox), Qt::AlignLeading | Qt::AlignBottom,
                          option.fontMetrics.elidedText(title, Qt::ElideRight, titleBox.width()));
        QColor faded = option.palette.color(textRole);
        faded.setAlphaF(0.7);
        painter->setPen(faded);
        painter->drawText(place(subtitleBox), Qt::AlignLeading | Qt::AlignTop, subtitle);
    }
    painter->restore();
}

QSize CountryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool twoLines = !index.data(subtitleRole).toString().isEmpty();
    return {option.rect.width(), twoLines ? 64 : 52};
}
