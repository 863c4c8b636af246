#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/async/completer.h"
#include "engine/async/first_where.h"

// Where one control (a page, the drawer, a button a guide points at) is on
// its window, and whether it shows there yet. Copies share the tick count
// of the latest wait.
class VisibilityContext {
public:
    static constexpr std::chrono::milliseconds kWaitInterval{100};
    static constexpr int kWaitTicks = 100;

    explicit VisibilityContext(QWidget* widget) : widget_(widget), ticks_(std::make_shared<int>(0)) {}

    // The control while it exists and is shown in a shown window; else null.
    QWidget* renderBox() const {
        // isVisible() holds only when the widget and every parent up to its
        // window are shown, and a shown window has laid its children out. Qt
        // geometry is whole pixels, so there is no unplaced (infinite) offset.
        if (!widget_ || !widget_->isVisible()) return nullptr;
        return widget_.data();
    }

    std::optional<QSize> size() const {
        const QWidget* box = renderBox();
        if (!box) return std::nullopt;
        return box->size();
    }

    // The top-left corner in the window's coordinates.
    std::optional<QPoint> postions() const {
        const QWidget* box = renderBox();
        if (!box) return std::nullopt;
        return box->mapTo(box->window(), QPoint(0, 0));
    }

    std::optional<QRect> rect() const {
        const auto topLeft = postions();
        const auto extent = size();
        if (!topLeft || !extent) return std::nullopt;
        return QRect(*topLeft, *extent);
    }

    // Shown and overlapping the window's area by at least a pixel: a
    // control that only touches an edge from outside is not visible.
    bool isWidgetVisible() const {
        const auto control = rect();
        if (!control) return false;
        const QSize view = widget_->window()->size();
        // Right and bottom edges as left + width (QRect::right() is one less).
        const int right = control->x() + control->width();
        const int bottom = control->y() + control->height();
        return view.width() > control->x() && right > 0 && view.height() > control->y() && bottom > 0;
    }

    // Completes at once when the control is visible, else on the first timer
    // tick that finds it visible. Fails with engine::TimeoutError on the
    // last tick without it, and with std::runtime_error as soon as the
    // control is gone: a destroyed control never becomes visible, and
    // callers go on to use it.
    QCoro::Task<void> waitForVisibility(std::chrono::milliseconds interval = kWaitInterval,
                                        int tickLimit = kWaitTicks) const {
        // The wait runs on a copy: this context may be gone before it ends.
        return waitUntilVisible(*this, interval, tickLimit);
    }

    // The ticks the latest wait has counted so far (0 when it needed none).
    int waitTicks() const { return *ticks_; }

private:
    static QCoro::Task<void> waitUntilVisible(VisibilityContext context, std::chrono::milliseconds interval,
                                              int tickLimit) {
        *context.ticks_ = 0;
        if (!context.widget_) throw std::runtime_error("The control is gone: it cannot become visible");
        if (context.isWidgetVisible()) co_return;

        engine::Completer<void> visible;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(interval);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            ++*context.ticks_;
            if (context.isWidgetVisible()) {
                ticker.stop();
                visible.complete();
            } else if (*context.ticks_ >= tickLimit) {
                ticker.stop();
                visible.completeError(std::make_exception_ptr(
                    engine::TimeoutError("The control did not become visible within the time allowed")));
            }
        });
        QObject::connect(context.widget_.data(), &QObject::destroyed, &ticker, [&] {
            ticker.stop();
            visible.completeError(std::make_exception_ptr(
                std::runtime_error("The control was destroyed before it became visible")));
        });
        ticker.start();
        auto becameVisible = visible.future();
        co_await std::move(becameVisible);
    }

    QPointer<QWidget> widget_;
    std::shared_ptr<int> ticks_;
};
