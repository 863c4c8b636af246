#pragma once

#include <QTemporaryFile>

#include "engine/plugins/screen_info_plugin.h"

namespace testing {

// Two displays side by side, the second at twice the pixel density, as the
// offscreen platform lays them out from its configuration file.
inline const engine::Display kLeftDisplay{"Left", QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800), 1.0};
inline const engine::Display kRightDisplay{"Right", QRect(1280, 0, 1920, 1080), QRect(1280, 0, 1920, 1080),
                                           2.0};

// Asks for the two displays; called before the application is made, with a
// file that lives as long as it.
inline bool useTwoDisplays(QTemporaryFile& configuration) {
    constexpr const char* kTwoDisplays = R"({"screens": [
        {"name": "Left", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "dpr": 1},
        {"name": "Right", "x": 1280, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "dpr": 2}]})";
    if (!configuration.open() || configuration.write(kTwoDisplays) < 0 || !configuration.flush())
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + configuration.fileName().toLocal8Bit());
    return true;
}

}  // namespace testing
