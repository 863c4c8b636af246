#pragma once

#include <optional>

class AppOverlay;
class QWidget;

// The frameless window's own title bar, and the program's icon in the tray
// that brings the window back or ends the program.
class TitleBarService {
public:
    // Puts a title bar on the overlay along the top edge, from 70 pixels after
    // the start edge to the end edge.
    static QWidget* showTitleBar(AppOverlay* overlay);
    static QWidget* titleBar();
    static QWidget* moveTitleBar(QWidget* child);
    // Restores a maximised window and maximises any other.
    static void toggleMaximize();
    // Whether the window was maximised when the button was last pressed.
    static std::optional<bool> rememberedMaximized();
    // Hides the window to the tray; where the desktop shows no tray, so the
    // window could not come back, it is minimised instead.
    static void closeWindow();

    static void initTray();
    static void setTray();
    // The tray's texts again in the current language, then its menu.
    static void updateTray();
};
