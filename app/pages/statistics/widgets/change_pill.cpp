/*
 * Shows a change as a tinted pill with a trend arrow and a text, sized to that text. The sign of
 * the value alone picks colour and arrow, while the text is drawn as given, so the two must be set
 * together through setChange.
 */
#include "pages/statistics/widgets/change_pill.h"

#include <QFontMetrics>
#include <QPainter>

#include "pages/statistics/widgets/statistics_style.h"
#include "utils/app_icons.h"

namespace {

constexpr int kPillArrowSize = 13;
constexpr int kPillGap = 4;
constexpr int kPillPadding = 8;
constexpr int kPillEmptyWidth = 28;

}  // namespace

ChangePill::ChangePill(QWidget* parent) : QWidget(parent) {
    setFont(StatisticsStyle::font(11, QFont::Bold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A change reads left to right in every language ("-20 %").
    setLayoutDirection(Qt::LeftToRight);
}

void ChangePill::setChange(const QString& text, double value) {
    text_ = text;
    value_ = value;
    // The size policy is fixed, so the layout must ask for the new size hint or a longer text
    // would be cut off.
    updateGeometry();
    update();
}

QColor ChangePill::color() const {
    return falling() ? StatisticsStyle::red : StatisticsStyle::green;
}

QSize ChangePill::sizeHint() const {
    // With no text the pill keeps a width of 28 px; otherwise it takes 8 + 13 + 4 + text + 8, or
    // 33 px plus the text.
    if (text_.isEmpty()) return {kPillEmptyWidth, kHeight};
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text_);
    return {kPillPadding + kPillArrowSize + kPillGap + textWidth + kPillPadding, kHeight};
}

void ChangePill::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tone = color();
    painter.setPen(Qt::NoPen);
    painter.setBrush(StatisticsStyle::withOpacity(tone, 0.1));
    const QRectF face = rect();
    // At the height of 24 the radius is 12, which gives fully round ends.
    const qreal radius = std::min(20.0, face.height() / 2);
    painter.drawRoundedRect(face, radius, radius);
    if (text_.isEmpty()) return;

    const int top = (height() - kPillArrowSize) / 2;
    const AppIcons::Name arrow = falling() ? AppIcons::Name::trendingDown : AppIcons::Name::trendingUp;
    painter.drawPixmap(kPillPadding, top, AppIcons::pixmap(arrow, tone, kPillArrowSize, devicePixelRatioF()));
    painter.setPen(tone);
    painter.setFont(font());
    const QRect textBox(kPillPadding + kPillArrowSize + kPillGap, 0,
                        width() - kPillPadding * 2 - kPillArrowSize - kPillGap, height());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextForceLeftToRight, text_);
}
