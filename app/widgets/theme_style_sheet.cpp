/*
 * Turns theme colours and a density into Qt style sheet text by filling the {name} slots of one
 * rule template. generate() formats the colours, derives the hover, press and disabled shades, and
 * sizes one-line inputs from the metrics of the body fonts, so it needs a running GUI application
 * with those fonts loaded. fieldHeight() builds on fieldLineHeight(), and widgets can call both to
 * match the sheet's inputs. Nothing is cached here: each call measures and builds again. Rules
 * that test a dynamic property follow later changes through setStyleProperty().
 */
#include "widgets/theme_style_sheet.h"

#include <QFontMetricsF>
#include <QMap>
#include <QStyle>
#include <QWidget>
#include <QtMath>
#include <algorithm>

#include "utils/app_fonts.h"

namespace {

// Rules with {name} slots for the values below.
constexpr const char* kRules = R"(
QToolBar {
    background: {background};
    border: none;
}
QToolBar[scrolledUnder="true"] {
    border-bottom: 1px solid {border};
}
QToolBar QToolButton {
    background: transparent;
    border: none;
    color: {onSurface};
}
QToolButton[themeRole="backButton"] {
    qproperty-iconSize: 35px;
}
QLabel[themeRole="appBarTitle"] {
    font-family: {displayFamilies};
    font-size: 20px;
    font-weight: 600;
    color: {onSurface};
    qproperty-alignment: AlignCenter;
}
QLabel[themeRole="appBarTitle"][titleAtStart="true"] {
    qproperty-alignment: 'AlignLeading | AlignVCenter';
}

QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QAbstractSpinBox {
    background: {surface};
    border: 1px solid {border};
    border-radius: 16px;
    padding: {inputPaddingY}px 12px;
    selection-background-color: {primary};
    selection-color: {onPrimary};
}
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus, QAbstractSpinBox:focus {
    border: 2px solid {primary};
    padding: {inputPaddingYThick}px 11px;
}
QLineEdit[error="true"], QTextEdit[error="true"], QPlainTextEdit[error="true"],
QComboBox[error="true"], QAbstractSpinBox[error="true"] {
    border: 1px solid {error};
    padding: {inputPaddingY}px 12px;
}
/* One-line inputs: one outer height, and a line tall enough for either face. */
QLineEdit, QComboBox, QAbstractSpinBox {
    min-height: {fieldLineHeight}px;
}
QFrame#phoneInputBox {
    min-height: {fieldHeight}px;
    max-height: {fieldHeight}px;
}
QComboBox::drop-down {
    border: none;
}
QLabel[themeRole="fieldLabel"] {
    color: {secondaryText};
}
QLabel[themeRole="fieldError"] {
    color: {errorText};
}
QLabel[themeRole="secondaryText"] {
    color: {secondaryText};
}

QPushButton {
    background: {primary};
    color: {onPrimary};
    border: none;
    border-radius: 16px;
    font-family: {bodyFamilies};
    font-size: 16px;
    font-weight: 600;
    min-height: {buttonHeight}px;
    padding: 0px 24px;
}
QPushButton:hover {
    background: {primaryHover};
}
QPushButton:pressed {
    background: {primaryPressed};
}
QPushButton:disabled {
    background: {disabledFill};
    color: {disabledText};
}
QPushButton[variant="outlined"] {
    background: transparent;
    border: 1.5px solid {outlineBorder};
    color: {outlineText};
}
QPushButton[variant="text"], QPushButton:flat {
    background: transparent;
    color: {primary};
    font-size: 14px;
}
QPushButton[variant="outlined"]:hover, QPushButton[variant="text"]:hover, QPushButton:flat:hover {
    background: {primaryTintHover};
}
QPushButton[variant="outlined"]:pressed, QPushButton[variant="text"]:pressed, QPushButton:flat:pressed {
    background: {primaryTintPressed};
}
QPushButton[variant="outlined"]:disabled, QPushButton[variant="text"]:disabled, QPushButton:flat:disabled {
    background: transparent;
    color: {disabledText};
}
QPushButton[variant="outlined"]:disabled {
    border-color: {disabledFill};
}

QFrame[themeRole="card"] {
    background: {surface};
    border: 1px solid {border};
    border-radius: 16px;
    margin: 0px;
}
QFrame[themeRole="bottomSheet"] {
    background: {surface};
    border: none;
    border-top-left-radius: 24px;
    border-top-right-radius: 24px;
    border-bottom-left-radius: 0px;
    border-bottom-right-radius: 0px;
}
QFrame[frameShape="HLine"] {
    border: none;
    background: {border};
    min-height: 1px;
    max-height: 1px;
}
QFrame[frameShape="VLine"] {
    border: none;
    background: {border};
    min-width: 1px;
    max-width: 1px;
}

QScrollBar:vertical {
    background: transparent;
    border: none;
    width: 10px;
    margin: 0px;
}
QScrollBar:horizontal {
    background: transparent;
    border: none;
    height: 10px;
    margin: 0px;
}
QScrollBar::handle {
    background: {scrollHandle};
    border-radius: 3px;
    margin: 2px;
}
QScrollBar::handle:vertical {
    min-height: 32px;
}
QScrollBar::handle:horizontal {
    min-width: 32px;
}
QScrollBar::handle:hover, QScrollBar::handle:pressed {
    background: {scrollHandleHover};
}
QScrollBar::add-line, QScrollBar::sub-line {
    border: none;
    background: none;
    width: 0px;
    height: 0px;
}
QScrollBar::add-page, QScrollBar::sub-page {
    background: none;
}

QTabWidget::pane {
    background: {surface};
    border: 1px solid {border};
    border-radius: 16px;
}
QTabBar::tab {
    background: transparent;
    color: {secondaryText};
    border: none;
    border-bottom: 2px solid transparent;
    font-family: {bodyFamilies};
    font-size: 14px;
    font-weight: 600;
    padding: 10px 16px;
}
QTabBar::tab:selected {
    color: {onSurface};
    border-bottom: 2px solid {primary};
}
QTabBar::tab:hover {
    background: {primaryTintHover};
}
QTabBar::tab:disabled {
    color: {disabledText};
}
QTabBar QToolButton {
    background: {surface};
    border: none;
}

QCalendarWidget QWidget#qt_calendar_navigationbar {
    background: {surface};
}
QCalendarWidget QToolButton {
    background: transparent;
    color: {onSurface};
    border: none;
    border-radius: 12px;
    font-family: {bodyFamilies};
    font-size: 15px;
    font-weight: 600;
    padding: 6px 10px;
}
QCalendarWidget QToolButton:hover {
    background: {primaryTintHover};
}
QCalendarWidget QToolButton::menu-indicator {
    image: none;
    width: 0px;
}
QCalendarWidget QMenu {
    background: {surface};
    color: {onSurface};
    border: 1px solid {border};
}
QCalendarWidget QMenu::item:selected {
    background: {primary};
    color: {onPrimary};
}
QCalendarWidget QSpinBox {
    border-radius: 8px;
    padding: 2px 6px;
}
QCalendarWidget QAbstractItemView {
    background: {surface};
    color: {onSurface};
    alternate-background-color: {surface};
    selection-background-color: {primary};
    selection-color: {onPrimary};
    outline: none;
    border: none;
}
QCalendarWidget QAbstractItemView:disabled {
    color: {disabledText};
}
)";

// name() gives "#rrggbb" and drops the alpha, so only opaque colours may use it. Others are
// written with the alpha as an integer from 0 to 255: half-transparent black becomes "rgba(0, 0,
// 0, 128)".
QString css(const QColor& color) {
    if (color.alpha() == 255) return color.name();
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// A state layer of Material (hover, press) over whatever lies below.
QColor withOpacity(QColor color, double opacity) {
    // This replaces the colour's alpha instead of multiplying it, so a colour that was already
    // translucent does not get fainter still. The colour is a copy, and the caller's stays as it
    // was.
    color.setAlphaF(opacity);
    return color;
}

}  // namespace

// Moves each channel from base towards over by the given share: 0 gives base, 1 gives over, and a
// channel of 0.5 under 1.0 at share 0.10 becomes 0.55. The share must stay within 0 to 1 to keep
// the channels in range. The alpha of both inputs is ignored.
QColor ThemeStyleSheet::blend(const QColor& base, const QColor& over, double share) {
    return QColor::fromRgbF(base.redF() + (over.redF() - base.redF()) * share,
                            base.greenF() + (over.greenF() - base.greenF()) * share,
                            base.blueF() + (over.blueF() - base.blueF()) * share);
}

// Measures every body face at the largest input size and combines the highest ascent with the
// deepest descent. Qt substitutes another font for a family it cannot find, so a call made before
// the fonts are loaded measures the wrong face.
int ThemeStyleSheet::fieldLineHeight() {
    // Inputs are drawn at most at this size; the faces are those of labels.
    constexpr int kLargestInputPixelSize = 16;
    // With no families both stay 0, and fieldHeight() then falls back to its fixed minimum.
    qreal ascent = 0;
    qreal descent = 0;
    for (const QString& family : AppFonts::familiesOf(AppFonts::bodyFamily)) {
        QFont face;
        // The font gets one family at a time, because metrics of a font with the whole list would
        // describe its first match and miss a taller fallback face.
        face.setFamilies({family});
        face.setPixelSize(kLargestInputPixelSize);
        const QFontMetricsF metrics(face);
        // Ascent and descent are maximised apart because mixed faces share one baseline: faces of
        // 15 + 5 and 17 + 3 px are each 20 px high, but a line holding both needs 17 + 5 = 22.
        ascent = std::max(ascent, metrics.ascent());
        descent = std::max(descent, metrics.descent());
    }
    // Rounded up, since rounding down could clip a fraction of a pixel from the glyphs.
    return qCeil(ascent + descent);
}

// The fixed height is a floor that a tall line can exceed. A 27 px line needs 37 px, so the result
// is 44 or 52; a 40 px line needs 50, which gives 50 compact and 52 regular; from 42 px on, both
// densities are equally high.
int ThemeStyleSheet::fieldHeight(bool compact) {
    // At least 4 px of padding above and below the line, inside a 1 px border.
    return std::max(compact ? 44 : 52, fieldLineHeight() + 2 * 4 + 2);
}

// Splits the outer height into border, padding and line so that the parts add up exactly. With a
// compact height of 44 and a 27 px line, the padding is (44 - 2 - 27) / 2 = 7 after integer
// division, and the line slot becomes 44 - 2 - 14 = 28, taking the odd pixel. On focus, borders of
// 2 and paddings of 6 around the same 28 still make 44. fieldHeight() leaves room for at least 4
// px of padding, so the focus padding never falls below 3.
QString ThemeStyleSheet::generate(const ThemeColors& colors, bool dark, bool compact) {
    // Compact density takes 8 px off the height of inputs and buttons.
    const int inputPaddingY = (fieldHeight(compact) - 2 - fieldLineHeight()) / 2;
    // Each slot in kRules needs a key here with exactly the same spelling; a slot without one
    // would stay in the sheet as literal text and break its parsing. Solid buttons use blend() for
    // their states, because a translucent fill would let the background through, while outlined,
    // text and flat buttons have no fill and take a translucent tint.
    const QMap<QString, QString> values = {
        {"background", css(colors.background)},
        {"surface", css(colors.surface)},
        {"onSurface", css(colors.onSurface)},
        {"secondaryText", css(colors.secondaryText)},
        {"border", css(colors.border)},
        {"primary", css(colors.primary)},
        {"onPrimary", css(colors.onPrimary)},
        {"error", css(colors.error)},
        // The red accent of an error border reads too faintly as text on the light surfaces.
        {"errorText", css(dark ? colors.error : colors.primaryDark)},
        {"primaryHover", css(blend(colors.primary, colors.onPrimary, 0.08))},
        {"primaryPressed", css(blend(colors.primary, colors.onPrimary, 0.10))},
        {"primaryTintHover", css(withOpacity(colors.primary, 0.08))},
        {"primaryTintPressed", css(withOpacity(colors.primary, 0.10))},
        {"disabledFill", css(withOpacity(colors.onSurface, 0.12))},
        {"disabledText", css(withOpacity(colors.onSurface, 0.38))},
        {"scrollHandle", css(withOpacity(colors.onSurface, dark ? 0.30 : 0.25))},
        {"scrollHandleHover", css(withOpacity(colors.onSurface, dark ? 0.50 : 0.45))},
        {"outlineBorder", css(dark ? colors.border : colors.primary)},
        {"outlineText", css(dark ? colors.onSurface : colors.primary)},
        {"displayFamilies", AppFonts::cssFamiliesOf(AppFonts::displayFamily)},
        {"bodyFamilies", AppFonts::cssFamiliesOf(AppFonts::bodyFamily)},
        {"inputPaddingY", QString::number(inputPaddingY)},
        {"fieldHeight", QString::number(fieldHeight(compact))},
        {"fieldLineHeight", QString::number(fieldHeight(compact) - 2 - 2 * inputPaddingY)},
        // A 2 px focus border takes its extra pixel from the padding, so the text stays put.
        {"inputPaddingYThick", QString::number(inputPaddingY - 1)},
        {"buttonHeight", QString::number(compact ? 32 : 40)},
    };
    QString sheet = QString::fromLatin1(kRules);
    // The braces are part of the search text, so "{inputPaddingY}" does not match inside
    // "{inputPaddingYThick}" and the order of replacement does not matter. The braces of the rule
    // blocks are left alone because a line break follows them, not a slot name.
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        sheet.replace('{' + value.key() + '}', value.value());
    return sheet;
}

// The widget must not be null. Selectors compare the value as text, so a boolean true matches
// rules such as [error="true"].
void ThemeStyleSheet::setStyleProperty(QWidget* widget, const char* name, const QVariant& value) {
    // The property has to be set before the polish below, which is when the selectors read it.
    widget->setProperty(name, value);
    // Unpolishing first makes the style drop what it worked out for the old value, so that
    // polishing matches the rules afresh.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    // Schedules a repaint, so the new look shows even if the widget's size did not change.
    widget->update();
}
