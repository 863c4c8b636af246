#pragma once

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>

#include "mixin/my_build_context.h"

// Shows a content widget and brings it up to date once per interval for a
// limited time: the builder runs at once with tick 0, then with 1, 2, ...
// until tick × interval reaches the duration. The content is made once and
// updated in place, so it keeps its place and focus between ticks. Deleting
// the control stops its timer: no tick comes afterwards.
class TimerBuilder : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<void(const MyBuildContext& context, int tick)>;

    // Takes the content over; the builder updates it (it may capture it:
    // the content lives exactly as long as this control).
    TimerBuilder(QWidget* content, std::chrono::milliseconds interval, std::chrono::milliseconds duration,
                 Builder builder, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    int tick() const { return tick_; }
    bool running() const { return timer_.isActive(); }

private:
    void onTick();

    QWidget* content_;
    std::chrono::milliseconds interval_;
    std::chrono::milliseconds duration_;
    Builder builder_;
    QTimer timer_;
    int tick_ = 0;
};
