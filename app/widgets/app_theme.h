#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <utility>

#include "engine/async/subscription.h"

// Keeps the application's look in line with the dark-mode flag and the width
// of the main window: installs the theme now, again on every new value of the
// flag, and when the window's width crosses the desktop width. It only
// restyles: every widget, its input and its focus stay.
class AppTheme : public QObject {
    Q_OBJECT
public:
    // The theme of the services' context (AppServices) follows the top-level
    // window of `view`; with none, whichever window is active when it installs.
    static void follow(QWidget* view);
    // The one theme of the services' context, made at first use.
    static AppTheme& current();

    AppTheme() = default;

    // Loads the shipped fonts, installs the theme and starts following.
    void start(QWidget* view);
    // Whether the installed theme is the desktop one.
    bool desktop() const { return installed_ && installed_->second; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window() const;
    // Installs the theme for the current flag and window, unless it is the one in place.
    void install();

    QPointer<QWidget> window_;
    engine::Subscription darkMode_;
    std::optional<std::pair<bool, bool>> installed_;  // dark, desktop
};
