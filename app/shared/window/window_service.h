#pragma once

#include <qcoro/qcorotask.h>
#include <QSize>

// The main window from the small start window to the working window:
// maximised, resizable down to its minimum size, titled in the interface
// language, with the tray icon.
class WindowService {
public:
    static constexpr QSize logoSize{250, 400};
    // The desktop width plus 10, so the working window keeps the desktop layout.
    static QSize minSize();

    // The start window: small, centred, on top, without the system title bar.
    // A second copy of the program never gets here: the host hands its link
    // to the running copy and ends.
    static QCoro::Task<> init();
    // Turns the start window into the working window.
    static QCoro::Task<> afterMath();
    static void setTitle();
    static void focus();
};
