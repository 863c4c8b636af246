/*
 * Paints the ring, its badges and the text in the middle, all from the shares as they stand at
 * that moment. shownShares blends the old shares into the new ones while change_ runs, and
 * sweepsOf turns the result into angles. Painting, badge placement and tooltips go through these
 * two, so a badge and its tooltip follow their arc during a change. Sections without a drawn share
 * are skipped in the angle and badge lists, so the loops keep a second index that moves on just
 * for entries those lists hold.
 */
#include "pages/statistics/widgets/ring_chart.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

#include "pages/statistics/widgets/statistics_style.h"
#include "shared/text/plain_tool_tip.h"

namespace {
constexpr double kRingThickness = 22;

// NaN, infinity, zero and negative shares are refused here, so they reach neither the sum nor the
// painter.
bool drawnShare(double share) {
    return std::isfinite(share) && share > 0;
}
}  // namespace

RingChart::RingChart(QWidget* parent) : QWidget(parent) {
    setMinimumSize(160, 160);
    // The animation runs a plain progress from 0 to 1; shownShares applies it to the shares. With
    // the duration at 0, setSections starts no change.
    change_.setStartValue(0.0);
    change_.setEndValue(1.0);
    change_.setDuration(0);
    change_.setEasingCurve(QEasingCurve::Linear);
    connect(&change_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void RingChart::setSections(const QList<Section>& sections) {
    // A change between the same sections grows from what shows now.
    const bool moves = change_.duration() > 0 && sections.size() == sections_.size() && isVisible();
    // Taken before sections_ is replaced and the animation stopped, as it depends on both. If a
    // change from 0.2 to 0.6 is interrupted half-way, the next one starts from 0.4 instead of
    // jumping.
    QList<double> shown = shownShares();
    sections_ = sections;
    change_.stop();
    // With change_ stopped, shownShares now gives the new targets, so equal shares start no
    // animation.
    if (moves && shown != shownShares()) {
        from_ = shown;
        change_.start();
    } else {
        from_.clear();
    }
    update();
}

void RingChart::setCenter(const QString& figure, const QString& caption) {
    figure_ = figure;
    caption_ = caption;
    update();
}

void RingChart::setChangeTime(std::chrono::milliseconds time) {
    change_.setDuration(int(time.count()));
}

QList<double> RingChart::shownShares() const {
    QList<double> shares;
    const double t = changing() ? change_.currentValue().toDouble() : 1.0;
    for (qsizetype i = 0; i < sections_.size(); ++i) {
        const double to = drawnShare(sections_[i].share) ? sections_[i].share : 0;
        // With from_ empty, a section stands at its target. Otherwise a share going from 0.2 to
        // 0.6 shows as 0.3 at a quarter of the way.
        const double from = i < from_.size() ? from_[i] : to;
        shares << from + (to - from) * t;
    }
    return shares;
}

QList<double> RingChart::sweepsOf(const QList<double>& shares) {
    double sum = 0;
    for (double share : shares)
        if (drawnShare(share)) sum += share;
    // Shares of 0.5, 0.5 and 1 add up to 2 and are halved, giving 90, 90 and 180 degrees. Two
    // shares of 0.25 are not stretched: they take 90 degrees each and leave half the ring open.
    const double scale = sum > 1 ? 1 / sum : 1;
    QList<double> angles;
    for (double share : shares)
        if (drawnShare(share)) angles << share * scale * 360;
    return angles;
}

QList<double> RingChart::sweeps() const {
    QList<double> shares;
    for (const Section& section : sections_) shares << section.share;
    return sweepsOf(shares);
}

bool RingChart::hasBadges() const {
    for (const Section& section : sections_)
        if (!section.badge.isEmpty()) return true;
    return false;
}

QRectF RingChart::ringRect() const {
    const double room = hasBadges() ? kBadgeRoom : 0;
    // The rectangle follows the middle of the stroke, half of which falls outside it, so one
    // thickness is taken off. At 180 px the side is 158, or 98 once badges claim 30 px at both
    // ends.
    const double side = std::min(width(), height()) - kRingThickness - 2 * room;
    QRectF ring(0, 0, side, side);
    ring.moveCenter(QRectF(rect()).center());
    return ring;
}

QFont RingChart::badgeFont() const {
    return StatisticsStyle::font(11, QFont::Bold);
}

QList<QRectF> RingChart::badgeRects() const {
    QList<QRectF> rects;
    const QList<double> shares = shownShares();
    const QList<double> angles = sweepsOf(shares);
    const QRectF ring = ringRect();
    // Half-way across the badge room: with a side of 98 this is 49 + 11 + 15 = 75, which leaves 15
    // px to the edge of a 180 px widget.
    const double radius = ring.width() / 2 + kRingThickness / 2 + kBadgeRoom / 2.0;
    const QFontMetricsF metrics(badgeFont());
    double start = 90;
    qsizetype drawn = 0;
    for (qsizetype i = 0; i < sections_.size(); ++i) {
        if (!drawnShare(shares[i])) continue;
        const double sweep = angles[drawn++];
        // Angles fall from 90 because the sections run clockwise from the top. A first section of
        // 90 degrees has its middle at 45, up and to the right.
        const double middle = (start - sweep / 2) * M_PI / 180;
        // Moved on before the badge test, so a section without a badge still takes up its arc.
        start -= sweep;
        if (sections_[i].badge.isEmpty()) continue;
        const QSizeF size(std::max(24.0, metrics.horizontalAdvance(sections_[i].badge) + 12), 20);
        QRectF badge(QPointF(), size);
        // Screen y grows downwards.
        badge.moveCenter(ring.center() + QPointF(radius * std::cos(middle), -radius * std::sin(middle)));
        rects << badge;
    }
    return rects;
}

bool RingChart::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const QPoint at = static_cast<QHelpEvent*>(event)->pos();
    const QList<QRectF> rects = badgeRects();
    const QList<double> shares = shownShares();
    qsizetype badge = 0;
    for (qsizetype i = 0; i < sections_.size(); ++i) {
        if (!drawnShare(shares[i]) || sections_[i].badge.isEmpty()) continue;
        // The index advances on a miss too, keeping it level with the sections that have a badge.
        if (rects[badge++].contains(at)) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                               PlainToolTip::of(sections_[i].tooltip), this);
            return true;
        }
    }
    QToolTip::hideText();
    // Away from the badges the event is left unaccepted, so Qt can offer it to the parent widget.
    event->ignore();
    return true;
}

void RingChart::paintEvent(QPaintEvent* /*event*/) {
    const ThemeColors colors = StatisticsStyle::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = ringRect();
    // The full track goes first and stays visible where the shares do not fill the ring.
    painter.setPen(QPen(StatisticsStyle::withOpacity(colors.border, 0.6), kRingThickness));
    painter.drawEllipse(ring);

    // Qt counts angles anticlockwise from three o'clock in sixteenths of a degree.
    double start = 90;
    qsizetype drawn = 0;
    const QList<double> shares = shownShares();
    const QList<double> angles = sweepsOf(shares);
    for (qsizetype i = 0; i < sections_.size(); ++i) {
        if (!drawnShare(shares[i])) continue;
        const double sweep = angles[drawn++];
        painter.setPen(QPen(sections_[i].color, kRingThickness, Qt::SolidLine, Qt::FlatCap));
        // A negative span runs clockwise: a first quarter starts at 1440 and spans -1440. The flat
        // caps keep an arc from reaching into its neighbours.
        painter.drawArc(ring, int(std::lround(start * 16)), -int(std::lround(sweep * 16)));
        start -= sweep;
    }

    // The badges: the figure in the section's colour on a light tint of it.
    painter.setFont(badgeFont());
    const QList<QRectF> rects = badgeRects();
    qsizetype badge = 0;
    for (qsizetype i = 0; i < sections_.size(); ++i) {
        if (!drawnShare(shares[i]) || sections_[i].badge.isEmpty()) continue;
        const QRectF box = rects[badge++];
        painter.setPen(Qt::NoPen);
        // Laid under the tint, so the tint mixes with the surface colour rather than with whatever
        // is already painted there.
        painter.setBrush(colors.surface);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.setBrush(StatisticsStyle::withOpacity(sections_[i].color, 0.18));
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.setPen(sections_[i].color);
        painter.drawText(box, Qt::AlignCenter, sections_[i].badge);
    }

    QFont big = StatisticsStyle::displayFont(28);
    QFont small = StatisticsStyle::font(12);
    const QFontMetrics bigMetrics(big), smallMetrics(small);
    // Figure and caption are centred as one block, the caption's box starting where the figure's
    // ends and cut to its own line height.
    const double total = bigMetrics.height() + smallMetrics.height();
    QRectF figureBox(0, rect().center().y() - total / 2, width(), bigMetrics.height());
    painter.setFont(big);
    painter.setPen(colors.onSurface);
    painter.drawText(figureBox, Qt::AlignCenter, figure_);
    painter.setFont(small);
    painter.setPen(colors.secondaryText);
    painter.drawText(figureBox.translated(0, bigMetrics.height())
                         .adjusted(0, 0, 0, smallMetrics.height() - bigMetrics.height()),
                     Qt::AlignCenter, caption_);
}
