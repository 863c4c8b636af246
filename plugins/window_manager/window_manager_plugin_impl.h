#pragma once

#include <QPointer>
#include <QWidget>

#include "engine/plugins/window_manager_plugin.h"

namespace plugins {

// Acts on the top-level window that holds the engine's view. The view is
// registered before the host places it in its window, so the window is looked
// up at each call.
class WindowManagerPluginImpl : public engine::WindowManagerPlugin {
public:
    explicit WindowManagerPluginImpl(QWidget* view);

    void show() override;
    void hide() override;
    bool isVisible() const override;
    void focus() override;
    void setTitle(const QString& title) override;
    QString title() const override;
    void setSize(const QSize& size) override;
    QSize size() const override;
    void center() override;
    void close() override;
    void minimize() override;
    void maximize() override;
    void restore() override;
    bool isMaximized() const override;
    bool isMinimized() const override;
    void setMinimumSize(const QSize& size) override;
    QSize minimumSize() const override;
    void setResizable(bool resizable) override;
    bool isResizable() const override;
    void setAlwaysOnTop(bool onTop) override;
    bool isAlwaysOnTop() const override;
    void setTitleBarHidden(bool hidden) override;
    bool isTitleBarHidden() const override;
    void startDragging() override;

private:
    QWidget* window() const { return view_ ? view_->window() : nullptr; }
    // Changing a window's flags hides it: a shown window is shown again as it was.
    void setFlag(Qt::WindowType flag, bool on);

    QSize minimumSize_;
    bool resizable_ = true;
    // Where the window stood before it was last maximised.
    QRect normalGeometry_;

    QPointer<QWidget> view_;
};

}  // namespace plugins
