/*
 * Declares a plugin without state of its own, whose answers are read afresh from Qt at each call.
 */
#pragma once

#include "engine/plugins/screen_info_plugin.h"

namespace plugins {

// The displays as Qt's screens describe them.
class ScreenInfoPluginImpl : public engine::ScreenInfoPlugin {
public:
    std::vector<engine::Display> displays() const override;
    std::optional<engine::Display> primaryDisplay() const override;
    std::optional<engine::Display> displayAt(const QPoint& point) const override;
    // The display of the widget's whole window; empty for a null widget.
    std::optional<engine::Display> displayOf(const QWidget* widget) const override;
};

}  // namespace plugins
