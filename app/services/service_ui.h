#pragma once

#include <QString>

// What the services show or ask of the window: banners in the top end corner
// and bringing the window to the front. The shell installs the real ones once
// its toasts and window service exist; until then, and in tests that do not
// install their own, banners go to the debug output.
class ServiceUi {
public:
    enum class BannerKind { success, info, warning, error };

    virtual ~ServiceUi() = default;

    virtual void showBanner(BannerKind kind, const QString& text) = 0;
    virtual void focusWindow() = 0;

    static ServiceUi& instance();
    // Not owned; nullptr puts the debug-output one back.
    static void setInstance(ServiceUi* ui);
};
