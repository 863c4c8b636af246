/*
 * Paints a muted box with the broken-picture mark and, given room, a line of text below it. The
 * text is measured before the mark is placed, because whether it fits decides how high the centred
 * content is. Colours and the translated text are fetched at each paint, while the tooltip is
 * stored text and must be set again when the language changes.
 */
#include "shared/broken_photo.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "extensions/my_string.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kBrokenPhotoIcon = 32;
constexpr int kBrokenPhotoTextPixels = 11;
constexpr int kBrokenPhotoGap = 6;
constexpr int kBrokenPhotoSide = 8;
constexpr int kBrokenPhotoTextFrom = 160;

}  // namespace

BrokenPhoto::BrokenPhoto(qreal cornerRadius, QWidget* parent) : QWidget(parent), cornerRadius_(cornerRadius) {
    setObjectName(QStringLiteral("brokenPhoto"));
    setToolTip(MyString::tr(textKey()));
}

void BrokenPhoto::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        setToolTip(MyString::tr(textKey()));
        update();
    }
}

void BrokenPhoto::paintEvent(QPaintEvent*) {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // Half a pixel in, so the edge line of 1 pixel is not cut at the widget's border.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius_, cornerRadius_);
    QColor fill = colors.hint;
    fill.setAlphaF(0.12);
    painter.fillPath(box, fill);
    QColor edge = colors.hint;
    edge.setAlphaF(0.35);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(box);

    QFont font = this->font();
    font.setPixelSize(kBrokenPhotoTextPixels);
    const QFontMetrics metrics(font);
    const int textWidth = width() - 2 * kBrokenPhotoSide;
    const QString text = MyString::tr(textKey());
    // Same font, width and wrapping as the drawText call below, so the measured height is the one
    // drawn.
    const QRect textBox =
        metrics.boundingRect(QRect(0, 0, textWidth, height()), Qt::AlignHCenter | Qt::TextWordWrap, text);
    // The line only where the box is large (a tile says it in its tooltip)
    // and it fits whole under the mark.
    const bool withText =
        height() >= kBrokenPhotoTextFrom &&
        textBox.height() + kBrokenPhotoGap + kBrokenPhotoIcon <= height() - 2 * kBrokenPhotoSide;
    // In a box 200 high with text 14 high, the content is 32 + 6 + 14 = 52 and starts at 74; in
    // one 80 high, the mark alone starts at 24.
    const int contentHeight = kBrokenPhotoIcon + (withText ? kBrokenPhotoGap + textBox.height() : 0);
    const int top = (height() - contentHeight) / 2;
    painter.drawPixmap(
        (width() - kBrokenPhotoIcon) / 2, top,
        AppIcons::pixmap(AppIcons::Name::brokenImage, colors.hint, kBrokenPhotoIcon, devicePixelRatioF()));
    if (!withText) return;
    painter.setFont(font);
    painter.setPen(colors.hint);
    painter.drawText(
        QRect(kBrokenPhotoSide, top + kBrokenPhotoIcon + kBrokenPhotoGap, textWidth, textBox.height()),
        Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}
