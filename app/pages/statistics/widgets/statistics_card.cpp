/*
 * Paints the rounded, bordered face behind a card's children, reading the theme's colours at each
 * paint.
 */
#include "pages/statistics/widgets/statistics_card.h"

#include <QPainter>

#include "pages/statistics/widgets/statistics_style.h"

StatisticsCard::StatisticsCard(int radius, QWidget* parent) : QWidget(parent), radius_(radius) {}

void StatisticsCard::setCardColor(std::optional<QColor> color) {
    // An empty colour goes back to the theme's surface; an unchanged one costs no repaint.
    if (cardColor_ == color) return;
    cardColor_ = color;
    update();
}

void StatisticsCard::paintEvent(QPaintEvent* /*event*/) {
    const ThemeColors colors = StatisticsStyle::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(StatisticsStyle::withOpacity(colors.border, 0.5), 1));
    painter.setBrush(cardColor_.value_or(colors.surface));
    // Half a pixel inwards keeps the border whole at the edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
}
