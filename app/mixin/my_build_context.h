#pragma once

#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <optional>

#include "models/role.h"
#include "services/theme_text_style.h"
#include "utils/break_points.h"

// What the window tells the widgets in it.
struct MediaQueryData {
    QSizeF size;
    qreal devicePixelRatio = 1.0;
    qreal textScaleFactor = 1.0;
    bool dark = false;
};

// The questions screens ask of where a widget stands: the size and class of
// its window, the direction of its text, the theme's colours, and the
// signed-in user's role in the current store. A null widget has no window:
// its size is zero.
class MyBuildContext {
public:
    MyBuildContext() = default;
    explicit MyBuildContext(const QWidget* widget) : widget_(widget) {}

    const QWidget* widget() const { return widget_; }

    MediaQueryData mediaQuery() const;
    QSizeF screenSize() const;
    double width() const { return screenSize().width(); }
    double height() const { return screenSize().height(); }

    bool mobile() const { return BreakPoints(BreakPoints::mobile).isSize(width()); }
    bool tablet() const { return BreakPoints(BreakPoints::tablet).isSize(width()); }
    bool desktop() const { return width() > BreakPoints(BreakPoints::desktop).value(); }
    bool large() const { return width() > BreakPoints(BreakPoints::large).value(); }
    // The one class of the width; widths that belong to no class count as tablet.
    BreakPoints breakpoint() const;

    // Left to right around the widget.
    bool lor() const;
    // The middle of the line's end, and of its start.
    Qt::Alignment lorAlignment() const;
    Qt::Alignment reverseLorAlignment() const;

    ThemeTextStyle textStyle(TextStyleRole role) const;
    // White on dark (or, inverse, on light), else the main grey.
    QColor textColor(bool inverse = false) const;

    // The widget when it stands laid out in a shown window.
    const QWidget* renderBox() const;

    // The signed-in user's role in the current store, read now.
    static std::optional<Role> role();
    static Role safeRole() { return role().value_or(Role::client); }
    // Where the guards promise a member.
    static Role mustRole();
    static bool manager() { return safeRole() > Role::employee; }
    static bool employee() { return safeRole() > Role::carrier; }

private:
    QPointer<const QWidget> widget_;
};
