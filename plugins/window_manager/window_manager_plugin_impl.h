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

private:
    QWidget* window() const { return view_ ? view_->window() : nullptr; }

    QPointer<QWidget> view_;
};

}  // namespace plugins
