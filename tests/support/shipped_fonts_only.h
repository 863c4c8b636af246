#pragma once

#ifdef QT_WIDGETS_LIB
#include <QApplication>
#else
#include <QGuiApplication>
#endif
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QtTest>

namespace testing {

// The application a test of widgets needs, else the Gui one (as QTEST_MAIN chooses).
#ifdef QT_WIDGETS_LIB
using FontTestApplication = QApplication;
#else
using FontTestApplication = QGuiApplication;
#endif

// Points fontconfig at a configuration without font folders, before the
// application starts: the only faces are the ones the app adds itself, so a
// face found in a test came from the app's assets, not from the system.
inline void hideSystemFonts() {
    static QTemporaryDir dir;
    QFile config(dir.filePath("fonts.conf"));
    if (!config.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(config.fileName()));
    config.write("<?xml version='1.0'?>\n<fontconfig><cachedir>" + dir.filePath("cache").toUtf8() +
                 "</cachedir></fontconfig>\n");
    config.close();
    qputenv("FONTCONFIG_FILE", config.fileName().toLocal8Bit());
}

// The font families the application sees that it did not add itself: none
// once hideSystemFonts() has run before the application started. fontconfig
// always names its three generic aliases, which hold no face of their own.
inline QStringList systemFamilies() {
    QStringList families = QFontDatabase::families();
    families.removeIf([](const QString& family) {
        return QFontDatabase::isPrivateFamily(family) ||
               QStringList{"Monospace", "Sans Serif", "Serif"}.contains(family);
    });
    return families;
}

}  // namespace testing

// Fails the test when the application sees a face it did not add itself:
// what the test then finds comes from the app's assets, not from the system.
#define TAVOK_VERIFY_NO_SYSTEM_FONTS() QCOMPARE(testing::systemFamilies(), QStringList())

// QTEST_MAIN for tests that must see only the app's own fonts.
#define TAVOK_SHIPPED_FONTS_TEST_MAIN(TestObject)     \
    int main(int argc, char* argv[]) {                \
        testing::hideSystemFonts();                   \
        testing::FontTestApplication app(argc, argv); \
        app.setAttribute(Qt::AA_Use96Dpi, true);      \
        TestObject test;                              \
        QTEST_SET_MAIN_SOURCE_PATH                    \
        return QTest::qExec(&test, argc, argv);       \
    }
