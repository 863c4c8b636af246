/*
 * Checks the theme at two levels: the values ThemeService builds, and the pixels that widgets show
 * once the theme is applied. Brightness comes from the flag in Resp, so it is set before a theme
 * is generated; the size class is passed as an argument. Pixel tests apply a theme, place widgets
 * in window_, show it, and only then sample colours, because positions and styles are settled by
 * showing. The installed theme belongs to the application and outlives a test, while the window is
 * made anew for each one.
 */
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "services/gray_theme.h"
#include "services/resp.h"
#include "utils/app_fonts.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

using ColorRole = QColor ThemeColors::*;

// Lets a table row name a colour by text and a test read that field through a member pointer. A
// name that is not listed here gives a null pointer, which must not be dereferenced, so a role
// added to the test table has to be added here too.
const QMap<QString, ColorRole>& colorRoles() {
    static const QMap<QString, ColorRole> roles = {
        {"primary", &ThemeColors::primary},
        {"primaryLight", &ThemeColors::primaryLight},
        {"primaryDark", &ThemeColors::primaryDark},
        {"onPrimary", &ThemeColors::onPrimary},
        {"secondary", &ThemeColors::secondary},
        {"onSecondary", &ThemeColors::onSecondary},
        {"error", &ThemeColors::error},
        {"onError", &ThemeColors::onError},
        {"surface", &ThemeColors::surface},
        {"onSurface", &ThemeColors::onSurface},
        {"secondaryText", &ThemeColors::secondaryText},
        {"background", &ThemeColors::background},
        {"border", &ThemeColors::border},
        {"hint", &ThemeColors::hint},
    };
    return roles;
}

// Each call renders the widget and its children anew, so a changed property shows at once without
// waiting for a repaint. The coordinates are the widget's own and match the image while one pixel
// of the widget is one pixel of the image.
QColor pixel(QWidget& widget, int x, int y) {
    return widget.grab().toImage().pixelColor(x, y);
}

// How far a colour lies from another, summed over the channels.
int colourDistance(const QColor& a, const QColor& b) {
    // Runs from 0 for equal colours to 765 between black and white; alpha is ignored.
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

// The pixels of a check box's or radio button's indicator.
QList<QColor> indicatorPixels(QAbstractButton& button, QStyle::SubElement element) {
    // The style works out the indicator's place from this option, so it has to carry the button's
    // size, direction and state.
    QStyleOptionButton option;
    option.initFrom(&button);
    const QRect rect = button.style()->subElementRect(element, &option, &button);
    const QImage image = button.grab().toImage();
    QList<QColor> pixels;
    // The bounds are inclusive, as QRect's right and bottom are the last column and row inside it.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) pixels << image.pixelColor(x, y);
    return pixels;
}

}  // namespace

// Tests that read the application's palette or pixels apply their own theme first, as the one left
// by the previous test is still installed.
class ThemeServiceTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::unique_ptr<QWidget> window_;

    // Sets the flag, then installs the theme the root would build for it.
    ThemeData applyTheme(bool dark, bool desktop = true) {
        // Has to come first: generateTheme takes no brightness and reads this flag.
        Resp::isDark().add(dark);
        const ThemeData theme = ThemeService::generateTheme(desktop);
        ThemeService::apply(*qApp, theme);
        return theme;
    }

    template <class W>
    W* place(W* widget, QSize size = {}) {
        // Adding to the layout makes the window the widget's parent, so placed widgets are deleted
        // with it in cleanup and need no owner in the test.
        window_->layout()->addWidget(widget);
        // The default QSize is invalid, which leaves the size to the layout and the style sheet;
        // the divider test depends on that to measure its height.
        if (size.isValid()) widget->setFixedSize(size);
        return widget;
    }

    // Lays the placed widgets out in a window grown to hold them.
    bool showWindow() {
        // Called after the last widget is placed. Before this the widgets have no final position,
        // and a test that samples x() and y() earlier would read the wrong pixels.
        window_->adjustSize();
        window_->show();
        return QTest::qWaitForWindowExposed(window_.get());
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Settings are kept in a file in the temporary folder, which disappears with dir_, so a
        // run neither reads nor changes the user's own.
        engine::LocalSettings::setInstance(
            std::make_shared<engine::IniSettings>(dir_.filePath("settings.ini")));
        // Without a fixed answer the outcome could depend on the desktop the test runs on.
        Resp::setSystemPrefersDark([] { return false; });
    }

    void init() {
        window_ = std::make_unique<QWidget>();
        // The layout belongs to the window and is reached through window_->layout() in place.
        new QVBoxLayout(window_.get());
    }

    void cleanup() { window_.reset(); }

    void colourSchemeOfEachBrightness_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QColor>("expected");

        // Role, light colour, dark colour. Only surface, onSurface, secondaryText, background and
        // border differ between the two; the accents and the hint are the same in both. A QColor
        // made from a bare number is opaque, so no alpha needs to be written.
        const QList<std::tuple<QString, QColor, QColor>> table = {
            {"primary", QColor(0xD32F2F), QColor(0xD32F2F)},
            {"primaryLight", QColor(0xEF9A9A), QColor(0xEF9A9A)},
            {"primaryDark", QColor(0xB71C1C), QColor(0xB71C1C)},
            {"onPrimary", Qt::white, Qt::white},
            {"secondary", QColor(0xFF6F00), QColor(0xFF6F00)},
            {"onSecondary", Qt::white, Qt::white},
            {"error", QColor(0xFF5252), QColor(0xFF5252)},
            {"onError", Qt::white, Qt::white},
            {"surface", QColor(0xFFFFF0), QColor(0x1E1E1E)},
            {"onSurface", QColor(0x111827), QColor(0xF3F4F6)},
            {"secondaryText", QColor(0x6B7280), QColor(0x9CA3AF)},
            {"background", QColor(0xFCFCDC), QColor(0x121212)},
            {"border", QColor(0xE5E7EB), QColor(0x374151)},
            {"hint", QColor(0x9CA3AF), QColor(0x9CA3AF)},
        };
        // Each entry gives two rows, tagged for example "light surface" and "dark surface", so a
        // failure names both the brightness and the role.
        for (const auto& [role, light, dark] : table) {
            QTest::addRow("light %s", qPrintable(role)) << false << role << light;
            QTest::addRow("dark %s", qPrintable(role)) << true << role << dark;
        }
    }

    void colourSchemeOfEachBrightness() {
        QFETCH(bool, dark);
        QFETCH(QString, role);
        QFETCH(QColor, expected);

        Resp::isDark().add(dark);
        const ThemeData theme = ThemeService::baseTheme();
        QCOMPARE(theme.dark, dark);
        // Reads the field the row names: the role "border" selects theme.colors.border.
        QCOMPARE(theme.colors.*colorRoles().value(role), expected);
    }

    void paletteCarriesTheScheme_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // The palette is compared with the theme's own colours instead of fixed values, since those
    // values are already pinned by the colour table. What is tested here is which colour goes to
    // which palette role.
    void paletteCarriesTheScheme() {
        QFETCH(bool, dark);
        Resp::isDark().add(dark);
        const ThemeData theme = ThemeService::baseTheme();
        const ThemeColors& colors = theme.colors;
        const QPalette& palette = theme.palette;
        QCOMPARE(palette.color(QPalette::Window), colors.background);
        QCOMPARE(palette.color(QPalette::WindowText), colors.onSurface);
        QCOMPARE(palette.color(QPalette::Base), colors.surface);
        QCOMPARE(palette.color(QPalette::Text), colors.onSurface);
        QCOMPARE(palette.color(QPalette::PlaceholderText), colors.hint);
        QCOMPARE(palette.color(QPalette::Highlight), colors.primary);
        QCOMPARE(palette.color(QPalette::HighlightedText), colors.onPrimary);
    }

    // Sizes are in pixels and weights on the scale where 400 is normal and 700 bold. From title
    // large upwards the display face is used, below that the body face. Body medium is the only
    // style in the secondary colour.
    void textStylesOfTheFontTable_data() {
        QTest::addColumn<TextStyleRole>("role");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("secondaryColour");

        QTest::newRow("display large")
            << TextStyleRole::displayLarge << "League Spartan" << 32 << 700 << false;
        QTest::newRow("display medium")
            << TextStyleRole::displayMedium << "League Spartan" << 28 << 700 << false;
        QTest::newRow("display small")
            << TextStyleRole::displaySmall << "League Spartan" << 24 << 700 << false;
        QTest::newRow("headline medium")
            << TextStyleRole::headlineMedium << "League Spartan" << 22 << 700 << false;
        QTest::newRow("headline small")
            << TextStyleRole::headlineSmall << "League Spartan" << 20 << 600 << false;
        QTest::newRow("title large") << TextStyleRole::titleLarge << "League Spartan" << 18 << 600 << false;
        QTest::newRow("title medium") << TextStyleRole::titleMedium << "Inter" << 16 << 600 << false;
        QTest::newRow("body large") << TextStyleRole::bodyLarge << "Inter" << 16 << 400 << false;
        QTest::newRow("body medium") << TextStyleRole::bodyMedium << "Inter" << 14 << 400 << true;
        QTest::newRow("label large") << TextStyleRole::labelLarge << "Inter" << 14 << 600 << false;
    }

    void textStylesOfTheFontTable() {
        QFETCH(TextStyleRole, role);
        QFETCH(QString, family);
        QFETCH(int, size);
        QFETCH(int, weight);
        QFETCH(bool, secondaryColour);

        // Family, size and weight must not depend on brightness, so both are tried within one row;
        // only the expected colour is taken from the theme of the moment.
        for (const bool dark : {false, true}) {
            Resp::isDark().add(dark);
            const ThemeData theme = ThemeService::generateTheme(true);
            const ThemeTextStyle style = theme.textStyle(role);
            // The Arabic letters come from the Arabic face.
            QCOMPARE(style.font.families(), QStringList({family, "Noto Sans Arabic"}));
            QCOMPARE(style.font.pixelSize(), size);
            QCOMPARE(int(style.font.weight()), weight);
            QCOMPARE(style.color, secondaryColour ? theme.colors.secondaryText : theme.colors.onSurface);
        }
    }

    // These colours are fixed, so no flag is set for them. Some equal colours of the scheme:
    // scaffold is the dark page background and scaffoldAlt the dark surface.
    void grayThemeColours_data() {
        QTest::addColumn<GrayTheme::Value>("value");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("borderColor") << GrayTheme::borderColor << QColor(0xE5E7EB);
        QTest::newRow("placeholder") << GrayTheme::placeholder << QColor(0x9CA3AF);
        QTest::newRow("gray") << GrayTheme::gray << QColor(0x111827);
        QTest::newRow("lightGray") << GrayTheme::lightGray << QColor(0xFCFCDC);
        QTest::newRow("text") << GrayTheme::text << QColor(0x6B7280);
        QTest::newRow("scaffold") << GrayTheme::scaffold << QColor(0x121212);
        QTest::newRow("scaffoldAlt") << GrayTheme::scaffoldAlt << QColor(0x1E1E1E);
    }

    void grayThemeColours() {
        QFETCH(GrayTheme::Value, value);
        QFETCH(QColor, expected);
        QCOMPARE(GrayTheme::color(value), expected);
    }

    // The dark background equals the dark border colour of the scheme, while the light one is a
    // grey that the scheme does not contain.
    void feedbackThemeFollowsTheFlag_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("background");
        QTest::newRow("light") << false << QColor(0x9E9E9E);
        QTest::newRow("dark") << true << QColor(0x374151);
    }

    void feedbackThemeFollowsTheFlag() {
        QFETCH(bool, dark);
        QFETCH(QColor, background);
        Resp::isDark().add(dark);
        const FeedbackTheme feedback = ThemeService::betterFeedback(true);
        QCOMPARE(feedback.dark, dark);
        QCOMPARE(feedback.background, background);
        // The sheet follows the flag through the scheme, while the drawing colours below are the
        // same in both brightnesses.
        QCOMPARE(feedback.sheetColor, ThemeColors::of(dark).surface);
        // The order counts as well as the colours, since lists are compared entry by entry. The
        // first two are the scheme's primary and secondary.
        QCOMPARE(feedback.drawColors,
                 QList<QColor>({QColor(0xD32F2F), QColor(0xFF6F00), QColor(0x2196F3), QColor(0x4CAF50)}));
        QCOMPARE(feedback.activeColor, QColor(0xD32F2F));
        QCOMPARE(feedback.inputText.font.pixelSize(), 14);
        QCOMPARE(feedback.description.font.families().first(), AppFonts::bodyFamily);
        QCOMPARE(feedback.description.font.pixelSize(), 16);
    }

    void applyInstallsPaletteFontAndSheet() {
        const ThemeData theme = applyTheme(true);
        QCOMPARE(qApp->palette().color(QPalette::Window), QColor(0x121212));
        QCOMPARE(qApp->font().families().first(), AppFonts::bodyFamily);
        QCOMPARE(qApp->styleSheet(), theme.styleSheet);
        // These look for text in the generated sheet, so they depend on its exact spelling, spaces
        // included.
        QVERIFY(theme.styleSheet.contains("border-radius: 16px"));
        QVERIFY(theme.styleSheet.contains("border-top-left-radius: 24px"));
        // The search is case-sensitive: colours have to be written in lower case in the sheet, or
        // this check fails and the next one passes without proving anything.
        QVERIFY(theme.styleSheet.contains("#1e1e1e"));
        QVERIFY(!theme.styleSheet.contains("#fffff0"));  // no light surface in the dark sheet

        // A new flag and a new theme turn the whole application over.
        const ThemeData light = applyTheme(false);
        QCOMPARE(qApp->palette().color(QPalette::Window), QColor(0xFCFCDC));
        // The light surface is now present, the counterpart of its absence from the dark sheet
        // above.
        QVERIFY(light.styleSheet.contains("#fffff0"));
    }

    void buttonVariants_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QColor>("edge");  // at the middle of the left edge
        QTest::addColumn<QColor>("fill");  // at the centre line, away from the text
        QTest::addColumn<QColor>("text");

        const QColor red(0xD32F2F);
        // An empty variant means that the property is not set at all, which is the ordinary solid
        // button.
        QTest::newRow("solid, light") << false << "" << red << red << QColor(Qt::white);
        QTest::newRow("solid, dark") << true << "" << red << red << QColor(Qt::white);
        // An outlined button has no fill of its own, so the page background is expected inside its
        // edge. In the dark its edge is the border grey and its text the main text colour, in
        // place of red.
        QTest::newRow("outlined, light") << false << "outlined" << red << QColor(0xFCFCDC) << red;
        QTest::newRow("outlined, dark")
            << true << "outlined" << QColor(0x374151) << QColor(0x121212) << QColor(0xF3F4F6);
        // A text button paints neither edge nor fill, so both samples show the page.
        QTest::newRow("text, light") << false << "text" << QColor(0xFCFCDC) << QColor(0xFCFCDC) << red;
        QTest::newRow("text, dark") << true << "text" << QColor(0x121212) << QColor(0x121212) << red;
    }

    void buttonVariants() {
        QFETCH(bool, dark);
        QFETCH(QString, variant);
        QFETCH(QColor, edge);
        QFETCH(QColor, fill);
        QFETCH(QColor, text);

        applyTheme(dark);
        auto* button = new QPushButton(QStringLiteral("Save"));
        // Plain setProperty is enough because the widget has not been styled yet. Once it has, the
        // sheet must be evaluated again, which is what setStyleProperty is used for in other
        // tests.
        if (!variant.isEmpty()) button->setProperty(ThemeStyleSheet::kVariantProperty, variant);
        // With a height of 40 the samples at y + 20 lie on the centre line, clear of the rounded
        // corners.
        place(button, QSize(200, 40));
        QVERIFY(showWindow());
        // The button paints over the page, so its transparent parts show the page background.
        QCOMPARE(pixel(*window_, button->x(), button->y() + 20), edge);
        // Four pixels in is past the edge but well before the centred label of a button 200 wide.
        QCOMPARE(pixel(*window_, button->x() + 4, button->y() + 20), fill);
        QCOMPARE(button->palette().color(QPalette::ButtonText), text);
        // Corners of radius 16 leave the page showing at the corner.
        QCOMPARE(pixel(*window_, button->x(), button->y()), ThemeColors::of(dark).background);
    }

    void inputBorderFollowsFocusAndError_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // Samples the left side of the input at half its height, at depths 0, 1 and 2, so the checks
    // show how thick the border is as well as its colour.
    void inputBorderFollowsFocusAndError() {
        QFETCH(bool, dark);
        const ThemeColors colors = applyTheme(dark).colors;
        // Holds the focus at first, so that the input can be seen without it.
        auto* other = new QLineEdit;
        auto* input = new QLineEdit;
        place(other, QSize(200, 56));
        place(input, QSize(200, 56));
        QVERIFY(showWindow());
        QApplication::setActiveWindow(window_.get());
        // Focus styling appears only in the active window, so the test waits for activation before
        // it moves the focus.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());

        // Without focus the border is one pixel: the border colour at 0 and the fill already at 1.
        QCOMPARE(pixel(*input, 0, 28), colors.border);
        QCOMPARE(pixel(*input, 1, 28), colors.surface);

        input->setFocus();
        QTRY_VERIFY(input->hasFocus());
        // With focus it is two pixels thick: primary at 0 and 1, fill at 2.
        QCOMPARE(pixel(*input, 0, 28), colors.primary);
        QCOMPARE(pixel(*input, 1, 28), colors.primary);
        QCOMPARE(pixel(*input, 2, 28), colors.surface);

        // The error border wins over focus, and is shown as soon as it is set.
        ThemeStyleSheet::setStyleProperty(input, ThemeStyleSheet::kErrorProperty, true);
        QCOMPARE(pixel(*input, 0, 28), colors.error);
        // The input still has focus, yet the second pixel is fill again, so the error border is a
        // single pixel and replaces the focus border whole.
        QCOMPARE(pixel(*input, 1, 28), colors.surface);
        ThemeStyleSheet::setStyleProperty(input, ThemeStyleSheet::kErrorProperty, false);
        // Clearing the error brings the focus border back. The second pixel is the telling one, as
        // only the two-pixel border reaches it.
        QCOMPARE(pixel(*input, 1, 28), colors.primary);
    }

    void cardsSheetsAndDividers_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void cardsSheetsAndDividers() {
        QFETCH(bool, dark);
        const ThemeColors colors = applyTheme(dark).colors;

        auto* card = new QFrame;
        // The role property is what the style sheet selects on; a bare QFrame would not be drawn
        // as a card.
        card->setProperty(ThemeStyleSheet::kRoleProperty, "card");
        auto* sheet = new QFrame;
        sheet->setProperty(ThemeStyleSheet::kRoleProperty, "bottomSheet");
        auto* divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        place(card, QSize(120, 80));
        place(sheet, QSize(120, 80));
        // No size is given, so the height of 1 checked below is the one the theme gives the line.
        place(divider);
        QVERIFY(showWindow());

        // The left edge at half height shows the one-colour border, and the centre shows the
        // surface inside it.
        QCOMPARE(pixel(*window_, card->x(), card->y() + 40), colors.border);
        QCOMPARE(pixel(*window_, card->x() + 60, card->y() + 40), colors.surface);
        QCOMPARE(pixel(*window_, card->x(), card->y()), colors.background);  // rounded corner

        // Round at the top, square at the bottom.
        QCOMPARE(pixel(*window_, sheet->x(), sheet->y()), colors.background);
        // Row 79 is the last of 80. The surface reaches into this corner, so it is square and has
        // no border.
        QCOMPARE(pixel(*window_, sheet->x(), sheet->y() + 79), colors.surface);
        QCOMPARE(pixel(*window_, sheet->x() + 60, sheet->y() + 40), colors.surface);

        QCOMPARE(divider->height(), 1);
        QCOMPARE(pixel(*window_, divider->x() + 10, divider->y()), colors.border);
    }

    void appBarOnThePageBackground_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void appBarOnThePageBackground() {
        QFETCH(bool, dark);
        const ThemeColors colors = applyTheme(dark).colors;
        // place returns the type it was given, so the tool bar can be used as one without a cast.
        auto* bar = place(new QToolBar, QSize(300, 56));
        auto* back = new QToolButton;
        back->setProperty(ThemeStyleSheet::kRoleProperty, "backButton");
        // The tool bar takes over the button and the title, and both are deleted along with it.
        bar->addWidget(back);
        auto* title = new QLabel(QStringLiteral("Orders"));
        title->setProperty(ThemeStyleSheet::kRoleProperty, "appBarTitle");
        bar->addWidget(title);
        QVERIFY(showWindow());

        // Icon size and font come from the style sheet, so they are read only after the window has
        // been shown and the widgets styled.
        QCOMPARE(back->iconSize(), QSize(35, 35));
        QCOMPARE(title->font().pixelSize(), 20);
        QCOMPARE(title->font().weight(), QFont::DemiBold);
        QCOMPARE(title->font().families().first(), AppFonts::displayFamily);
        QCOMPARE(title->alignment(), Qt::AlignCenter);
        QCOMPARE(title->palette().color(QPalette::WindowText), colors.onSurface);

        // The last row of the bar, y = 55 of 56, and two pixels from its right end, clear of the
        // button and the title. It is mapped to the window because the picture is taken of the
        // window.
        const QPoint bottom = bar->mapTo(window_.get(), QPoint(bar->width() - 2, bar->height() - 1));
        QCOMPARE(pixel(*window_, bottom.x(), bottom.y()), colors.background);
        // Content scrolling under the bar sets it off with a line.
        ThemeStyleSheet::setStyleProperty(bar, ThemeStyleSheet::kScrolledUnderProperty, true);
        // The same pixel as before, so the line is drawn within the bar's own height.
        QCOMPARE(pixel(*window_, bottom.x(), bottom.y()), colors.border);
    }

    void indicatorsStandOutOnEitherBrightness_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // Off: an outline that reads against the surface; on: the primary colour.
    void indicatorsStandOutOnEitherBrightness() {
        QFETCH(bool, dark);
        const ThemeColors colors = applyTheme(dark).colors;
        auto* checkOn = new QCheckBox(QStringLiteral("On"));
        auto* radioOn = new QRadioButton(QStringLiteral("On"));
        checkOn->setChecked(true);
        // Radio buttons with the same parent exclude one another, so only one of the two placed
        // below may be checked.
        radioOn->setChecked(true);
        // Each button goes with the style element that locates its indicator, since check boxes
        // and radio buttons are asked for under different names.
        const QList<std::pair<QAbstractButton*, QStyle::SubElement>> buttons = {
            {place(new QCheckBox(QStringLiteral("Off"))), QStyle::SE_CheckBoxIndicator},
            {place(checkOn), QStyle::SE_CheckBoxIndicator},
            {place(new QRadioButton(QStringLiteral("Off"))), QStyle::SE_RadioButtonIndicator},
            {place(radioOn), QStyle::SE_RadioButtonIndicator},
        };
        QVERIFY(showWindow());
        for (const auto& [button, element] : buttons) {
            const QList<QColor> pixels = indicatorPixels(*button, element);
            QVERIFY(!pixels.isEmpty());
            // Much of an indicator may be plain background, so its most distant pixel is what
            // counts, not the average.
            int farthest = 0;
            for (const QColor& colour : pixels)
                farthest = qMax(farthest, colourDistance(colour, colors.background));
            // 200 of a possible 765 is the least that counts as standing out. The message gives
            // the button's text and the distance reached.
            QVERIFY2(farthest > 200, qPrintable(button->text() + " " + QString::number(farthest)));
            // Needs at least one pixel of exactly the primary colour; smoothed edge pixels alone
            // would not match.
            if (button->isChecked()) QVERIFY2(pixels.contains(colors.primary), qPrintable(button->text()));
        }
    }

    void narrowWindowsGetCompactControls() {
        // Applies the theme first and then makes new widgets, so nothing of the other size class
        // remains. ensurePolished applies the style sheet without showing them, which is enough
        // for sizeHint to be right.
        auto heights = [this](bool desktop) {
            applyTheme(false, desktop);
            QPushButton button(QStringLiteral("Save"));
            QLineEdit input;
            button.ensurePolished();
            input.ensurePolished();
            return std::pair(button.sizeHint().height(), input.sizeHint().height());
        };
        const auto [desktopButton, desktopInput] = heights(true);
        const auto [compactButton, compactInput] = heights(false);
        // Only the difference is pinned: the desktop controls are 8 pixels taller, whatever the
        // font makes of the full height.
        QCOMPARE(desktopButton - compactButton, 8);
        QCOMPARE(desktopInput - compactInput, 8);
        QVERIFY(ThemeService::generateTheme(false).compact);
        QVERIFY(!ThemeService::generateTheme(true).compact);
    }

    // Thin bars in both themes, with no stepping arrows at their ends.
    void scrollBarsHaveNoArrowButtons() {
        for (const bool dark : {false, true}) {
            applyTheme(dark);
            for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
                QScrollBar bar(orientation);
                bar.setRange(0, 100);
                // Long enough along its direction that arrow buttons would have room if the style
                // gave them any.
                bar.resize(orientation == Qt::Vertical ? QSize(10, 200) : QSize(200, 10));
                bar.ensurePolished();
                const int thickness =
                    orientation == Qt::Vertical ? bar.sizeHint().width() : bar.sizeHint().height();
                // The thickness is taken from sizeHint, which comes from the style, and not from
                // the size set by resize above.
                QCOMPARE(thickness, 10);
                // The scroll bar's own method for filling this option is protected, so the fields
                // are set by hand. Orientation matters most, since without it a vertical bar could
                // be measured as a horizontal one.
                QStyleOptionSlider option;
                option.initFrom(&bar);
                option.orientation = orientation;
                option.minimum = bar.minimum();
                option.maximum = bar.maximum();
                option.pageStep = bar.pageStep();
                // An empty rectangle means that the style leaves no place for the arrow, neither
                // to draw it nor to click it.
                for (const QStyle::SubControl arrow :
                     {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
                    QVERIFY(
                        bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, &bar).isEmpty());
            }
        }
    }
};

// Widgets and style sheets need a full QApplication, which this main creates before the first test
// and which qApp refers to throughout.
QTEST_MAIN(ThemeServiceTest)
#include "tst_theme_service.moc"
