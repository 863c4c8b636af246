#pragma once

#include <QColor>

#include "utils/app_icons.h"

// What a toast reports, each with its fixed colour and glyph.
enum class ToastificationType { success, info, warning, error };

// The two looks of a toast: a card in the theme's surface colour marked with
// the kind's colour, or the whole toast painted in the kind's colour.
enum class ToastificationStyle { flatColored, fillColored };

QColor toastColor(ToastificationType kind);
AppIcons::Name toastIcon(ToastificationType kind);
