#pragma once

#include <QString>

// Puts one look into effect for the whole application: the interface
// language ("en", "ar", "fr"; Arabic turns the application right to left),
// light or dark colours, and the desktop or the compact density of narrow
// windows. Every render takes its look from here alone, so a change in how
// the app installs its theme and fonts is made in this one place.
// Throws std::invalid_argument for a language the app does not offer.
void applyLook(const QString& language, bool dark, bool desktop);
