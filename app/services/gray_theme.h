#pragma once

#include <QColor>

// The neutral colours screens use directly, whatever the theme.
class GrayTheme {
public:
    enum Value { borderColor, placeholder, gray, lightGray, text, scaffold, scaffoldAlt };

    static QColor color(Value value);
};
