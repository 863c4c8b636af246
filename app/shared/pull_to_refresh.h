#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>
#include <functional>

class ProgressRing;
class QScrollArea;

// Pull-to-refresh for a scroll area: scrolling on upwards past its top, by
// wheel or touchpad or by dragging the page down with the pointer, pulls a
// ring in from the top edge that fills as the pull grows; let go past the
// threshold, the refresh runs.
class PullToRefresh : public QObject {
public:
    static constexpr int kThreshold = 80;

    PullToRefresh(QScrollArea* area, std::function<void()> onRefresh);

    // How far the page is pulled now, in pixels.
    int pull() const { return pull_; }
    ProgressRing* ring() const { return ring_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool atTop() const;
    void setPull(int pull);
    void release();

    QScrollArea* area_;
    std::function<void()> onRefresh_;
    ProgressRing* ring_;
    QTimer wheelEnd_;
    int pull_ = 0;
    bool dragging_ = false;
    QPoint pressedAt_;
};
