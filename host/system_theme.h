#pragma once

class QWidget;

namespace host {

// Where the user's app theme is kept in the registry: 0 means dark.
inline constexpr const char* kPersonalizeKey =
    R"(Software\Microsoft\Windows\CurrentVersion\Themes\Personalize)";
inline constexpr const char* kAppsUseLightThemeValue = "AppsUseLightTheme";
// The window property that carries the dark frame to the window system layer.
inline constexpr const char* kDarkFrameProperty = "darkFrame";

// Gives the window a dark frame when the user's app theme is dark and a light
// one when it is light; when the setting cannot be read the frame is left as it is.
void applySystemTheme(QWidget* window);

}  // namespace host
