#pragma once

#include "mixin/my_build_context.h"
#include "services/resp.h"
#include "widgets/theme_service.h"

// Short questions about the page's window: its size and screen class, its
// theme and the dark-mode flag. No state of its own.
//
// The window's width and height are screenWidth() and screenHeight(): a
// widget's own width() and height() mean its own size.
template <class Base>
class ResponsiveMxin : public Base {
public:
    using Base::Base;

    MyBuildContext buildContext() const { return MyBuildContext(this); }
    MediaQueryData mediaQuery() const { return buildContext().mediaQuery(); }
    double screenWidth() const { return buildContext().width(); }
    double screenHeight() const { return buildContext().height(); }
    bool mobile() const { return buildContext().mobile(); }
    bool tablet() const { return buildContext().tablet(); }
    bool desktop() const { return buildContext().desktop(); }
    bool large() const { return buildContext().large(); }
    ThemeData theme() const { return ThemeService::generateTheme(desktop()); }
    bool isDarkMode() const { return Resp::dark(); }
};
