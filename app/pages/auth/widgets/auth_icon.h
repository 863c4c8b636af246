#pragma once

class QLabel;

#include "utils/app_icons.h"

// The large icon at the head of an account card, in the theme's primary colour.
class AuthIcon {
public:
    static constexpr int kSize = 80;

    static QLabel* make(AppIcons::Name name);
    // Draws it again in the theme's colours.
    static void paint(QLabel* icon, AppIcons::Name name, bool dark);
};
