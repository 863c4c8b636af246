#pragma once

#include <QColor>
#include <QPointer>
#include <QVariantAnimation>
#include <chrono>
#include <vector>

#include "routing/route_page.h"

class ModalBarrier;

// A page shown as a sheet rising from the bottom of the stack over a dimmed
// barrier: at most 9/16 of the stack's height and 640 pixels wide, centred.
// A click on the barrier, a downward drag of the sheet or Escape closes it.
class ModalBottomSheetPage : public RoutePage {
public:
    static constexpr double kMaxHeightRatio = 0.5625;
    static constexpr int kMaxWidth = 640;

    ModalBottomSheetPage(RouterState state, ContentBuilder content, QString contentId = {})
        : RoutePage(std::move(state), std::move(content), std::move(contentId)) {}

    // Black at 54 %.
    QColor barrierColor() const { return QColor(0, 0, 0, 138); }
    QString barrierLabel() const;
    std::chrono::milliseconds enterDuration() const { return std::chrono::milliseconds(250); }
    std::chrono::milliseconds exitDuration() const { return std::chrono::milliseconds(200); }

    std::unique_ptr<PageRoute> createRoute(Navigator& navigator) const override;
};

class ModalBottomSheetPageRoute : public PageRoute {
    Q_OBJECT
public:
    // A release moving down faster than this (pixels per second) closes the
    // sheet however little it was dragged.
    static constexpr double kFlingVelocity = 700.0;

    ModalBottomSheetPageRoute(Navigator& navigator, std::shared_ptr<const ModalBottomSheetPage> page);

    QWidget* view() override { return view_; }
    bool opaque() const override { return false; }
    void enter(bool animated) override;
    void leave(bool animated, std::function<void()> done) override;
    bool animating() const override { return animation_.state() == QAbstractAnimation::Running; }

    ModalBarrier* barrier() const { return barrier_; }
    // Where the sheet stands once fully in, in the view's coordinates.
    QRect sheetRect() const;
    // The part of the sheet's height in sight: 0 to 1.
    double progress() const { return progress_; }

protected:
    void placeContent(QWidget* content) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct DragSample {
        double y;
        quint64 time;
    };

    void layoutSheet();
    void close();
    bool drag(QEvent* event);
    void endDrag();
    void run(double to, std::chrono::milliseconds duration, std::function<void()> done);
    void apply(double progress);

    std::chrono::milliseconds enterDuration_;
    std::chrono::milliseconds exitDuration_;
    QPointer<QWidget> view_;
    ModalBarrier* barrier_;
    QVariantAnimation animation_;
    double progress_ = 0.0;
    bool closing_ = false;
    bool dragging_ = false;
    double dragStartY_ = 0.0;
    double dragStartProgress_ = 1.0;
    std::vector<DragSample> dragSamples_;
};
