/*
 * Lays out and paints a push button's icon and label itself, leaving the bevel and the text
 * drawing to the style. One placement calculation serves both painting and the public rectangles,
 * so what callers measure is what is drawn. The size hints add the difference between this
 * button's gap and the style's.
 */
#include "shared/icon_text_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

IconTextButton::IconTextButton(QWidget* parent) : QPushButton(parent) {}

IconTextButton::IconTextButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

IconTextButton::IconTextButton(const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent) {}

void IconTextButton::setContentAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    // A repaint is enough, since the placement is worked out anew each time and the size hints do
    // not depend on the alignment.
    update();
}

QRect IconTextButton::iconRect() const {
    return place().icon;
}

QRect IconTextButton::textRect() const {
    return place().text;
}

int IconTextButton::extraWidth() const {
    // The style leaves 4 px between an icon and its text.
    constexpr int kStyleGap = 4;
    // With both an icon and a text this adds 8 - 4 = 4 px; with one of them missing there is no
    // gap to widen.
    return icon().isNull() || text().isEmpty() ? 0 : kSpacing - kStyleGap;
}

QSize IconTextButton::sizeHint() const {
    return QPushButton::sizeHint() + QSize(extraWidth(), 0);
}

QSize IconTextButton::minimumSizeHint() const {
    return QPushButton::minimumSizeHint() + QSize(extraWidth(), 0);
}

IconTextButton::Placement IconTextButton::place() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QSize iconBox = icon().isNull() ? QSize() : iconSize();
    const int gap = iconBox.isEmpty() || text().isEmpty() ? 0 : kSpacing;
    // The icon keeps its full size and the text gives way. In contents 100 wide with a 16 px icon
    // and a gap of 8, a text of 50 stays 50, while one of 90 is cut to 76.
    const int textWidth = std::min(fontMetrics().horizontalAdvance(text()),
                                   std::max(0, contents.width() - iconBox.width() - gap));
    const int width = iconBox.width() + gap + textWidth;
    // Laid out left to right from the start, then mirrored for right to left.
    const int start = alignment_ & Qt::AlignHCenter
                          ? contents.left() + std::max(0, contents.width() - width) / 2
                          : contents.left();
    // With those 100 px and a text of 50, the centred pair is 74 wide and starts at 13, with the
    // text at 37. Mirrored for right to left, the icon moves to 71 and the text to 13.
    const QRect logicalIcon(start, contents.top() + (contents.height() - iconBox.height()) / 2,
                            iconBox.width(), iconBox.height());
    const QRect logicalText(start + iconBox.width() + gap, contents.top(), textWidth, contents.height());
    return {QStyle::visualRect(layoutDirection(), contents, logicalIcon),
            QStyle::visualRect(layoutDirection(), contents, logicalText)};
}

void IconTextButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const Placement placement = place();
    if (!icon().isNull()) {
        const QIcon::Mode mode = !isEnabled()   ? QIcon::Disabled
                                 : underMouse() ? QIcon::Active
                                                : QIcon::Normal;
        icon().paint(&painter, placement.icon, Qt::AlignCenter, mode, isChecked() ? QIcon::On : QIcon::Off);
    }
    // The label alone, in the style's colours and font, in its own box.
    option.icon = QIcon();
    option.rect = placement.text;
    // Uses the same width that place() limited, so the label is shortened exactly when it did not
    // fit.
    if (fontMetrics().horizontalAdvance(text()) > placement.text.width())
        option.text = fontMetrics().elidedText(text(), Qt::ElideRight, placement.text.width());
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}
