/*
 * Draws a segmented control and reports a press on a segment as a number of days. The selection
 * runs in a loop through the owner: choose only calls the callback, and the highlight changes when
 * setRange is given a range whose whole local days match an option. Painting, hit testing and the
 * thumb take their boxes from segmentRects, so what is drawn and what reacts agree.
 */
#include "pages/statistics/timeframe_selector.h"
#include "widgets/theme_style_sheet.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "extensions/my_duration.h"
#include "pages/statistics/range_text.h"
#include "pages/statistics/widgets/statistics_style.h"

using namespace std::chrono_literals;

// The cast drops the part of a day: 604'801 s gives 7, 2'631'600 s (about 30.46 days) gives 30 and
// 31'557'600 s (365.25 days) gives 365.
int Timeframe::days() const {
    return int(std::chrono::duration_cast<std::chrono::days>(length).count());
}

QString Timeframe::label() const {
    return MyDuration::format(std::chrono::duration_cast<MyDuration::Duration>(length), 1);
}

const QList<Timeframe>& Timeframe::options() {
    static const QList<Timeframe> all{{86'401s}, {604'801s}, {2'631'600s}, {31'557'600s}};
    return all;
}

// From Monday 00:00 to the next Monday 00:00 the last covered moment is on Sunday: 6 days after
// the first date, plus 1, gives 7. An empty or reversed range gives 0, which matches no option.
qint64 Timeframe::wholeDays(const DateTimeRange& range) {
    // Local calendar days, its end belonging to the day after: a week across
    // a clock change is still seven days.
    if (!(range.start < range.end)) return 0;
    const QDate first = range.start.toQDateTime().date();
    return first.daysTo(range.end.subtract(std::chrono::microseconds(1)).toQDateTime().date()) + 1;
}

TimeframeSelector::TimeframeSelector(const DateTimeRange& range, std::function<void(int)> onChoose,
                                     bool inHeader, QWidget* parent)
    : QWidget(parent), onChoose_(std::move(onChoose)), inHeader_(inHeader) {
    setObjectName(QStringLiteral("timeframeSelector"));
    // Without tracking, move events come only while a button is held, and the hand cursor would
    // not show on hover.
    setMouseTracking(true);
    setFont(StatisticsStyle::font(13));
    if (!inHeader_) {
        rangeLabel_ = new QLabel(this);
        rangeLabel_->setFont(StatisticsStyle::font(13, QFont::DemiBold));
        rangeLabel_->setAlignment(Qt::AlignCenter);
        ThemeStyleSheet::setStyleProperty(rangeLabel_, ThemeStyleSheet::kRoleProperty, "secondaryText");
    }
    const int labelHeight = rangeLabel_ ? rangeLabel_->sizeHint().height() + 12 : 0;
    setFixedHeight(labelHeight + kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    slide_.setDuration(kSlideMs);
    slide_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        thumb_ = value.toRectF();
        update();
    });
    // Comes last because it fills the label and places the thumb. The widget is still hidden, so
    // nothing slides; the resize event later fits the thumb to the real size.
    setRange(range);
}

std::optional<int> TimeframeSelector::selectedDays() const {
    if (!selected_) return std::nullopt;
    return Timeframe::options()[*selected_].days();
}

QString TimeframeSelector::rangeText() const {
    return RangeText::selector(range_);
}

void TimeframeSelector::setRange(const DateTimeRange& range) {
    range_ = range;
    if (rangeLabel_) rangeLabel_->setText(rangeText());
    // The options differ in days, so at most one matches: 30 days select the third, 31 days none.
    std::optional<int> match;
    const qint64 days = Timeframe::wholeDays(range);
    for (int i = 0; i < Timeframe::options().size(); ++i)
        if (Timeframe::options()[i].days() == days) match = i;
    slideTo(match);
}

QRect TimeframeSelector::trackRect() const {
    const int top = rangeLabel_ ? rangeLabel_->height() + 12 : 0;
    return QRect(0, top, width(), kHeight);
}

QList<QRect> TimeframeSelector::segmentRects() const {
    const QRect track = trackRect().adjusted(4, 4, -4, -4);
    const int count = int(Timeframe::options().size());
    QList<QRect> boxes;
    const bool lor = layoutDirection() == Qt::LeftToRight;
    // Both edges are computed from the whole width, so rounding leaves no gap or overlap: an inner
    // track of 402 px gives widths of 100, 101, 100 and 101.
    for (int i = 0; i < count; ++i) {
        const int left = track.left() + track.width() * i / count;
        const int right = track.left() + track.width() * (i + 1) / count;
        QRect box(left, track.top(), right - left, track.height());
        // Mirrors the box for right-to-left layouts but keeps its place in the list, so an index
        // means the same option everywhere.
        if (!lor) box.moveLeft(track.left() + track.right() - box.right());
        boxes << box;
    }
    return boxes;
}

void TimeframeSelector::slideTo(std::optional<int> index) {
    const bool moved = index != selected_;
    selected_ = index;
    if (!index) {
        slide_.stop();
        // A null thumb means nothing is selected; the next match then appears in place instead of
        // sliding in from an old spot.
        thumb_ = QRectF();
        update();
        return;
    }
    const QRectF target = segmentRects()[*index];
    if (moved && !thumb_.isNull() && isVisible()) {
        slide_.stop();
        // Starts where the thumb is drawn now, so a new choice during a slide goes on without a
        // jump.
        slide_.setStartValue(thumb_);
        slide_.setEndValue(target);
        slide_.start();
    } else {
        thumb_ = target;
    }
    update();
}

void TimeframeSelector::choose(int days) {
    if (onChoose_) onChoose_(days);
}

void TimeframeSelector::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The label is placed first, since trackRect reads its height to position the segments.
    if (rangeLabel_) rangeLabel_->setGeometry(0, 0, width(), rangeLabel_->sizeHint().height());
    // A running slide aims at a box of the old size, so it is stopped and the thumb set onto the
    // new box.
    slide_.stop();
    thumb_ = selected_ ? QRectF(segmentRects()[*selected_]) : QRectF();
}

void TimeframeSelector::mousePressEvent(QMouseEvent* event) {
    const QList<QRect> boxes = segmentRects();
    for (int i = 0; i < boxes.size(); ++i)
        if (boxes[i].contains(event->position().toPoint())) {
            choose(Timeframe::options()[i].days());
            return;
        }
    QWidget::mousePressEvent(event);
}

void TimeframeSelector::mouseMoveEvent(QMouseEvent* event) {
    bool over = false;
    for (const QRect& box : segmentRects()) over = over || box.contains(event->position().toPoint());
    setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void TimeframeSelector::paintEvent(QPaintEvent* /*event*/) {
    const ThemeColors colors = StatisticsStyle::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    painter.setPen(QPen(StatisticsStyle::withOpacity(colors.border, 0.8), 1));
    painter.setBrush(inHeader_ ? colors.background : colors.surface);
    painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    if (!thumb_.isNull()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.primary);
        painter.drawRoundedRect(thumb_, 9, 9);
    }
    const QList<QRect> boxes = segmentRects();
    for (int i = 0; i < boxes.size(); ++i) {
        // An empty selection equals no index, so no label is then bold.
        const bool chosen = selected_ == i;
        QFont face = font();
        face.setBold(chosen);
        painter.setFont(face);
        painter.setPen(chosen ? colors.onPrimary : colors.onSurface);
        const QString label = Timeframe::options()[i].label();
        painter.drawText(boxes[i], Qt::AlignCenter,
                         painter.fontMetrics().elidedText(label, Qt::ElideRight, boxes[i].width() - 4));
    }
}
