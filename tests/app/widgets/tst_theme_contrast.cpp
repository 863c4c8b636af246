#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <functional>

#include "engine/local_settings.h"
#include "pages/roles/staff_style.h"
#include "services/resp.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

// Relative luminance of an opaque colour, as the web's accessibility rules define it.
double luminance(const QColor& color) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A translucent colour laid over an opaque one.
QColor over(const QColor& top, const QColor& base) {
    return ThemeStyleSheet::blend(base, QColor(top.red(), top.green(), top.blue()), top.alphaF());
}

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(alpha);
    return color;
}

// The text colour the installed style sheet gives a label of the role.
QColor labelColour(const char* role) {
    QLabel label;
    ThemeStyleSheet::setStyleProperty(&label, ThemeStyleSheet::kRoleProperty, QString::fromLatin1(role));
    label.ensurePolished();
    return label.palette().color(QPalette::WindowText);
}

using Colour = std::function<QColor(const ThemeColors&, bool dark)>;

}  // namespace

Q_DECLARE_METATYPE(Colour)

// Every text colour the app chooses for itself, on the ground it stands on,
// reads at 4.5:1 or better in both themes. Left out, as their colours are
// given and stay: the hints (#9CA3AF), the primary red of links and text
// buttons, and the white titles of the amber banners.
class ThemeContrastTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        engine::LocalSettings::setInstance(
            std::make_shared<engine::IniSettings>(dir_.filePath("settings.ini")));
        Resp::setSystemPrefersDark([] { return false; });
    }

    void textReadsOnItsGround_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<Colour>("text");
        QTest::addColumn<Colour>("ground");
        struct Row {
            const char* name;
            Colour text;
            Colour ground;
        };
        const Colour surface = [](const ThemeColors& c, bool) { return c.surface; };
        const Colour page = [](const ThemeColors& c, bool) { return c.background; };
        const Colour mainText = [](const ThemeColors& c, bool) { return c.onSurface; };
        const Colour secondary = [](const ThemeColors&, bool) { return labelColour("secondaryText"); };
        const Colour fieldLabel = [](const ThemeColors&, bool) { return labelColour("fieldLabel"); };
        const Colour fieldError = [](const ThemeColors&, bool) { return labelColour("fieldError"); };
        const Colour pending = [](const ThemeColors&, bool dark) { return StaffStyle::pending(dark); };
        const Colour active = [](const ThemeColors&, bool dark) { return StaffStyle::active(dark); };
        // A status label stands on a tint of its own colour over the surface.
        const auto chipOf = [](const Colour& ink) {
            return Colour([ink](const ThemeColors& c, bool dark) {
                return over(withAlpha(ink(c, dark), 0.14), c.surface);
            });
        };
        const QList<Row> rows = {
            {"main text on the surface", mainText, surface},
            {"main text on the page", mainText, page},
            {"subtitle on the surface", secondary, surface},
            {"subtitle on the page", secondary, page},
            {"field label on the surface", fieldLabel, surface},
            {"field error on the surface", fieldError, surface},
            {"field error on the page", fieldError, page},
            {"button label on the primary", [](const ThemeColors& c, bool) { return c.onPrimary; },
             [](const ThemeColors& c, bool) { return c.primary; }},
            {"calendar weekend on the surface",
             [](const ThemeColors& c, bool dark) { return dark ? c.primaryLight : c.primary; }, surface},
            {"pending label on its chip", pending, chipOf(pending)},
            {"pending label on a card", pending, surface},
            {"active label on its chip", active, chipOf(active)},
        };
        for (const bool dark : {false, true})
            for (const Row& row : rows)
                QTest::addRow("%s, %s", dark ? "dark" : "light", row.name) << dark << row.text << row.ground;
    }
    void textReadsOnItsGround() {
        QFETCH(bool, dark);
        QFETCH(Colour, text);
        QFETCH(Colour, ground);
        Resp::isDark().add(dark);
        ThemeService::apply(*qApp, ThemeService::generateTheme(true));
        const ThemeColors colors = ThemeColors::of(dark);
        const QColor ink = text(colors, dark);
        const QColor under = ground(colors, dark);
        const double ratio = contrast(ink, under);
        QVERIFY2(
            ratio >= 4.5,
            qPrintable(QStringLiteral("%1 on %2: %3:1").arg(ink.name(), under.name()).arg(ratio, 0, 'f', 2)));
    }
};

QTEST_MAIN(ThemeContrastTest)
#include "tst_theme_contrast.moc"
