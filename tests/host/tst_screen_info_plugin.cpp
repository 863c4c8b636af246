/*
 * Checks the screen info plugin on two simulated displays that lie side by side, so that the
 * expected answers are fixed. main() writes the display configuration before it creates the
 * application, because Qt reads its screens as the application starts. The tests then ask for the
 * list, for the display under a point and for the one holding a window, where an empty optional
 * means none.
 */
#include <QApplication>
#include <QTemporaryFile>
#include <QWidget>
#include <QtTest>

#include "plugins/screen_info/screen_info_plugin_impl.h"
#include "tests/support/two_displays.h"

// Qt's X11 interface declares a global Display of its own.
using OptionalDisplay = std::optional<engine::Display>;
// The test tables carry their columns through QVariant, which needs the type to be known to Qt's
// meta system.
Q_DECLARE_METATYPE(OptionalDisplay)

using testing::kLeftDisplay;
using testing::kRightDisplay;

namespace QTest {
// Gives failed comparisons a readable text. QTest frees the result with delete[], which is why it
// has to come from qstrdup().
template <>
char* toString(const OptionalDisplay& display) {
    if (!display) return qstrdup("no display");
    QString text;
    QDebug(&text) << display->name << display->geometry << display->availableGeometry << display->pixelRatio;
    return qstrdup(qPrintable(text));
}
}  // namespace QTest

// The displays of the desktop, which one is under a point, and which one
// holds a window.
class ScreenInfoPluginTest : public QObject {
    Q_OBJECT

    plugins::ScreenInfoPluginImpl screens_;

private slots:
    void theDisplaysInOrderWithThePrimaryFirst() {
        QCOMPARE(screens_.displays(), (std::vector<engine::Display>{kLeftDisplay, kRightDisplay}));
        QCOMPARE(screens_.primaryDisplay(), OptionalDisplay(kLeftDisplay));
    }

    void theDisplayUnderAPoint_data() {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<OptionalDisplay>("display");
        QTest::newRow("top left corner") << QPoint(0, 0) << OptionalDisplay(kLeftDisplay);
        // The left display covers x 0 to 1279 and y 0 to 799, so this is its last corner and x
        // 1280 already belongs to the right one.
        QTest::newRow("last pixel of the left") << QPoint(1279, 799) << OptionalDisplay(kLeftDisplay);
        QTest::newRow("first pixel of the right") << QPoint(1280, 0) << OptionalDisplay(kRightDisplay);
        QTest::newRow("right, below the left's height")
            << QPoint(2000, 1000) << OptionalDisplay(kRightDisplay);
        // The right display reaches further down than the left, which leaves a gap here. The
        // answer has to be none, not the nearest display.
        QTest::newRow("under the left") << QPoint(100, 900) << OptionalDisplay();
        QTest::newRow("before the left") << QPoint(-1, 10) << OptionalDisplay();
    }
    void theDisplayUnderAPoint() {
        QFETCH(QPoint, point);
        QFETCH(OptionalDisplay, display);
        QCOMPARE(screens_.displayAt(point), display);
    }

    void theDisplayHoldingAWindowFollowsIt() {
        QWidget window;
        // The child is no window itself, so its display has to come from the window around it.
        auto* child = new QWidget(&window);
        window.setGeometry(100, 100, 400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(screens_.displayOf(&window), OptionalDisplay(kLeftDisplay));
        QCOMPARE(screens_.displayOf(child), OptionalDisplay(kLeftDisplay));

        window.move(1500, 200);
        // The move passes through the window system, so the comparison waits. At x 1500 the window
        // lies wholly past the boundary at 1280.
        QTRY_COMPARE(screens_.displayOf(child), OptionalDisplay(kRightDisplay));
        QCOMPARE(child->devicePixelRatioF(), 2.0);
        QCOMPARE(screens_.displayOf(nullptr), OptionalDisplay());
    }
};

int main(int argc, char** argv) {
    // Declared before the application, so the file outlasts it.
    QTemporaryFile configuration;
    if (!testing::useTwoDisplays(configuration)) return 1;
    QApplication application(argc, argv);
    ScreenInfoPluginTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_screen_info_plugin.moc"
