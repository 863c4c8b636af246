#pragma once

#include <QColor>
#include <QString>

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

// "Pending" in amber, "Active" in green: never the same.
inline QColor pending() {
    return QColor(0xF59E0B);
}
inline QColor active() {
    return QColor(0x16A34A);
}

}  // namespace StaffStyle
