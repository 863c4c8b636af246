#pragma once

#include <QList>
#include <QVariantAnimation>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

#include "extensions/date_time_range.h"

class QLabel;

// One choice of the time-frame selector: a length a little longer than its
// unit (so it reads as one day, one week, ...), keyed by its whole days.
struct Timeframe {
    std::chrono::seconds length;
    int days() const;
    // The length's single largest unit in the interface language ("1 week").
    QString label() const;

    // One day, one week, one month and one year, in this order.
    static const QList<Timeframe>& options();
    // The local days a range covers, its end excluded.
    static qint64 wholeDays(const DateTimeRange& range);
};

// A sliding segmented control with a segment per time frame; the segment
// whose days match the range's whole days is selected (none when none
// matches). Outside the header, the range stands above it on one line.
class TimeframeSelector : public QWidget {
public:
    static constexpr int kHeight = 44;
    static constexpr int kSlideMs = 250;

    TimeframeSelector(const DateTimeRange& range, std::function<void(int days)> onChoose, bool inHeader,
                      QWidget* parent = nullptr);

    void setRange(const DateTimeRange& range);
    // The selected segment's days; none when no option matches.
    std::optional<int> selectedDays() const;
    QString rangeText() const;
    bool inHeader() const { return inHeader_; }
    // The segments' boxes, in option order, inside the control.
    QList<QRect> segmentRects() const;
    // Chooses the segment of that many days, as a click on it does.
    void choose(int days);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect trackRect() const;
    void slideTo(std::optional<int> index);

    DateTimeRange range_;
    std::function<void(int)> onChoose_;
    bool inHeader_;
    QLabel* rangeLabel_ = nullptr;
    std::optional<int> selected_;
    QVariantAnimation slide_;
    QRectF thumb_;
};
