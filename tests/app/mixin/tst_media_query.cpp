#include <QApplication>
#include <QTemporaryFile>
#include <QWidget>
#include <QtTest>

#include "mixin/my_build_context.h"
#include "plugins/screen_info/screen_info_plugin_impl.h"
#include "tests/support/installed_plugin.h"
#include "tests/support/two_displays.h"

// What the window tells its widgets: its own size, and the pixel ratio of
// the display holding it, as the screen information plugin says.
class MediaQueryTest : public QObject {
    Q_OBJECT

private slots:
    void thePixelRatioIsTheDisplaysHoldingTheWindow() {
        testing::InstalledPlugin<&PlatformPlugins::Set::screenInfo, plugins::ScreenInfoPluginImpl> screens;
        QWidget window;
        auto* child = new QWidget(&window);
        window.setGeometry(1500, 100, 700, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const MyBuildContext context(child);
        QTRY_COMPARE(context.mediaQuery().devicePixelRatio, 2.0);
        QCOMPARE(context.mediaQuery().size, QSizeF(700, 500));
        QCOMPARE(context.screenSize(), QSizeF(700, 500));

        window.move(100, 100);
        QTRY_COMPARE(context.mediaQuery().devicePixelRatio, 1.0);
    }

    // A program without its host has no display to ask: the default ratio.
    void withoutScreenInformationTheRatioIsOne() {
        QWidget window;
        window.setGeometry(1500, 100, 700, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.devicePixelRatioF(), 2.0);
        const MyBuildContext context(&window);
        QCOMPARE(context.mediaQuery().devicePixelRatio, 1.0);
        QCOMPARE(context.mediaQuery().size, QSizeF(700, 500));
    }
};

int main(int argc, char** argv) {
    QTemporaryFile configuration;
    if (!testing::useTwoDisplays(configuration)) return 1;
    QApplication application(argc, argv);
    MediaQueryTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_media_query.moc"
