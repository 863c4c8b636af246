/*
 * Creates, places and tears down one window at a time, using the scale of the screen nearest to
 * the wanted origin. Frame turns Qt events into calls on its owner, and the owner holds frame and
 * content through guarded pointers that turn null once Qt deletes them. open() closes an earlier
 * window first, while a close request from the user goes through the event loop before close()
 * runs.
 */
#include "host/top_level_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <limits>

#include "host/dpi_scaling.h"
#include "host/system_theme.h"

namespace host {
namespace {

QScreen* screenNearest(QPoint point) {
    if (auto* screen = QGuiApplication::screenAt(point)) return screen;
    QScreen* nearest = QGuiApplication::primaryScreen();
    int nearestDistance = std::numeric_limits<int>::max();
    for (auto* screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        // The point of this screen closest to the wanted one: with x from 0 to 1919 and y from 0
        // to 1079, (2000, 500) clamps to (1919, 500), a distance of 81.
        const QPoint closest(std::clamp(point.x(), area.left(), area.right()),
                             std::clamp(point.y(), area.top(), area.bottom()));
        const int distance = (point - closest).manhattanLength();
        if (distance < nearestDistance) {
            nearest = screen;
            nearestDistance = distance;
        }
    }
    return nearest;
}

}  // namespace

// The window itself; it passes its close, theme and size events to its owner.
class TopLevelWindow::Frame : public QWidget {
public:
    explicit Frame(TopLevelWindow& owner) : owner_(owner) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        // Accepting hides the window at once; its deletion waits for the queued close().
        event->accept();
        owner_.closeRequested();
    }
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::ThemeChange) applySystemTheme(this);
        QWidget::changeEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        if (owner_.content_) owner_.content_->setGeometry(rect());
        QWidget::resizeEvent(event);
    }
    bool event(QEvent* event) override {
        // Activation gives the focus to the frame, so it is passed on for keys to reach the
        // content.
        if (event->type() == QEvent::WindowActivate && owner_.content_) owner_.content_->setFocus();
        return QWidget::event(event);
    }

private:
    TopLevelWindow& owner_;
};

TopLevelWindow::TopLevelWindow() = default;

TopLevelWindow::~TopLevelWindow() {
    close();
}

bool TopLevelWindow::open(const QString& title, QPoint origin, QSize size) {
    close();
    QScreen* screen = screenNearest(origin);
    const double pixelRatio = screen ? screen->devicePixelRatio() : 1.0;
    // The physical resolution: 96 logical dpi at a ratio of 1.5 gives 144.
    const double dpi = screen ? screen->logicalDotsPerInch() * pixelRatio : kLogicalDpi;
    const QRect physical = scaledWindowRect(origin, size, dpi);

    window_ = new Frame(*this);
    window_->setWindowTitle(title);
    // Qt places windows in device-independent pixels and applies the screen's ratio itself.
    window_->setGeometry(QRect(physical.topLeft() / pixelRatio, physical.size() / pixelRatio));
    applySystemTheme(window_);
    return onOpened();
}

void TopLevelWindow::close() {
    // Runs even when no window is open, as on the first open(), so an override must cope with
    // having nothing to release.
    onClosing();
    // Attached content is a child of the window and is deleted with it; both guarded pointers then
    // read null.
    delete window_.data();
}

QRect TopLevelWindow::clientRect() const {
    return window_ ? window_->rect() : QRect();
}

void TopLevelWindow::attachContent(QWidget* content) {
    content_ = content;
    if (!window_ || !content) return;
    content->setParent(window_);
    content->setGeometry(window_->rect());
    content->show();
    content->setFocus();
}

void TopLevelWindow::bringToFront() {
    if (!window_) return;
    // Minimising keeps the maximised state beside it: only the minimising is undone.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void TopLevelWindow::closeRequested() {
    // The request may come from inside the engine or a plugin; what closing
    // releases is released once that call has returned.
    QMetaObject::invokeMethod(
        this,
        [this] {
            close();
            if (exitOnClose_) QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}

}  // namespace host
