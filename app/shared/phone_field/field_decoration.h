#pragma once

#include <QString>
#include <optional>

#include "utils/app_icons.h"

// What the caller puts around a form input: a label above it, a hint inside
// it while it is empty, and an icon at its start.
struct FieldDecoration {
    QString label;
    QString hint;
    std::optional<AppIcons::Name> prefixIcon;
};
