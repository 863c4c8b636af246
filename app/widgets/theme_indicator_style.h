#pragma once

#include <QProxyStyle>

// Check boxes and radio buttons drawn from the theme's palette: an outline in
// the text colour while off, filled with the highlight (the primary colour)
// while on. The default style shades them from the window colour, which
// vanishes on the dark theme's near-black surfaces.
class ThemeIndicatorStyle : public QProxyStyle {
    Q_OBJECT

public:
    ThemeIndicatorStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
