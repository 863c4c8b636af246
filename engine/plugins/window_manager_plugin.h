#pragma once

#include <QSize>
#include <QString>

#include "engine/plugin.h"

namespace engine {

// The main window as the logic drives it. Sizes are in logical pixels.
class WindowManagerPlugin : public Plugin {
public:
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    // Brings the window to the front and gives it the keyboard focus.
    virtual void focus() = 0;
    virtual void setTitle(const QString& title) = 0;
    virtual QString title() const = 0;
    virtual void setSize(const QSize& size) = 0;
    virtual QSize size() const = 0;
    // Centres the window on the screen it is on.
    virtual void center() = 0;
    // Closes the window for good; the host's message loop then ends.
    virtual void close() = 0;

    virtual void minimize() = 0;
    // Over the whole free area of the screen the window is on, whether or
    // not a window manager acts on the request.
    virtual void maximize() = 0;
    // Back from maximised (or minimised) to the normal size: the size it had
    // before it was maximised, wholly on its screen.
    virtual void restore() = 0;
    virtual bool isMaximized() const = 0;
    virtual bool isMinimized() const = 0;
    virtual void setMinimumSize(const QSize& size) = 0;
    virtual QSize minimumSize() const = 0;
    // A window that is not resizable keeps its present size.
    virtual void setResizable(bool resizable) = 0;
    virtual bool isResizable() const = 0;
    virtual void setAlwaysOnTop(bool onTop) = 0;
    virtual bool isAlwaysOnTop() const = 0;
    // Without the system's title bar and frame: the logic draws its own.
    virtual void setTitleBarHidden(bool hidden) = 0;
    virtual bool isTitleBarHidden() const = 0;
    // Lets the window manager move the window with the pointer, from a press
    // on the logic's own title bar.
    virtual void startDragging() = 0;
};

}  // namespace engine
