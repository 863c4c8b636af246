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
};

}  // namespace engine
