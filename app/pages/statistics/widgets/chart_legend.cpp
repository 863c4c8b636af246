/*
 * Draws a coloured dot with a translated label beside it, at a fixed size that follows the label.
 * The translation is looked up on each call of text, so measuring and painting use the current
 * language and no translated string is stored.
 */
#include "pages/statistics/widgets/chart_legend.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include "extensions/my_string.h"
#include "pages/statistics/widgets/statistics_style.h"

namespace {
constexpr int kLegendDot = 10;
constexpr int kLegendGap = 6;
}  // namespace

ChartLegend::ChartLegend(QString label, QColor color, QWidget* parent)
    : QWidget(parent), label_(std::move(label)), color_(color) {
    setFont(StatisticsStyle::font(12, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString ChartLegend::text() const {
    return MyString::tr(label_);
}

QSize ChartLegend::sizeHint() const {
    const QFontMetrics metrics(font());
    // The dot, the gap and 2 px of slack add 18 px to the width of the words.
    return {kLegendDot + kLegendGap + metrics.horizontalAdvance(text()) + 2,
            std::max(kLegendDot, metrics.height())};
}

void ChartLegend::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new language or font changes the width of the words, so the layout has to ask for the size
    // again.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::FontChange) updateGeometry();
}

void ChartLegend::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool lor = layoutDirection() == Qt::LeftToRight;
    // Right to left, the dot moves to the right edge and the words end before it.
    const QRectF dot(lor ? 0 : width() - kLegendDot, (height() - kLegendDot) / 2.0, kLegendDot, kLegendDot);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawEllipse(dot);
    painter.setPen(StatisticsStyle::colors().secondaryText);
    painter.setFont(font());
    const QRect words = lor ? rect().adjusted(kLegendDot + kLegendGap, 0, 0, 0)
                            : rect().adjusted(0, 0, -(kLegendDot + kLegendGap), 0);
    painter.drawText(words, Qt::AlignVCenter | (lor ? Qt::AlignLeft : Qt::AlignRight), text());
}
