#pragma once

#include <QColor>
#include <QString>

#include "services/resp.h"

// Colours the staff screens share.
namespace StaffStyle {

// A colour at an opacity, for style sheets.
inline QString rgba(QColor color, double opacity) {
    color.setAlphaF(opacity);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF());
}

// "Pending" in amber, "Active" in green: never the same. The light theme
// takes deeper shades, so that the words stay readable on its pale surfaces.
inline QColor pending(bool dark = Resp::dark()) {
    return dark ? QColor(0xF59E0B) : QColor(0x92400E);
}
inline QColor active(bool dark = Resp::dark()) {
    return dark ? QColor(0x22C55E) : QColor(0x166534);
}

}  // namespace StaffStyle
