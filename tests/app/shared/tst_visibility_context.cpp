#include <QWidget>
#include <QtTest>
#include <memory>
#include <stdexcept>

#include "engine/async/first_where.h"
#include "shared/visibility_context.h"
#include "tests/support/await_task.h"

namespace {

// A 200 x 100 window holding a panel at (30, 20) and a control placed by hand.
struct Screen {
    QWidget window;
    QWidget* panel = new QWidget(&window);
    QWidget* control = new QWidget(panel);

    Screen() {
        window.resize(200, 100);
        panel->setGeometry(30, 20, 150, 60);
        control->setGeometry(10, 10, 50, 20);
    }
    // Places the control in the window's coordinates.
    void placeInWindow(const QRect& rect) { control->setGeometry(rect.translated(-panel->pos())); }
};

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

}  // namespace

class VisibilityContextTest : public QObject {
    Q_OBJECT

private slots:
    void isWidgetVisible_data() {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QRect>("place");  // in the window's coordinates
        QTest::addColumn<bool>("visible");
        const QRect inside(40, 30, 50, 20);
        QTest::newRow("window never shown") << false << false << inside << false;
        QTest::newRow("hidden in a shown window") << true << true << inside << false;
        QTest::newRow("inside a shown window") << true << false << inside << true;
        QTest::newRow("fully outside") << true << false << QRect(260, 30, 50, 20) << false;
        QTest::newRow("touching the right edge") << true << false << QRect(200, 30, 50, 20) << false;
        QTest::newRow("touching the bottom edge") << true << false << QRect(40, 100, 50, 20) << false;
        QTest::newRow("touching the left edge") << true << false << QRect(-50, 30, 50, 20) << false;
        QTest::newRow("touching the top edge") << true << false << QRect(40, -20, 50, 20) << false;
        QTest::newRow("one pixel over the right edge") << true << false << QRect(199, 30, 50, 20) << true;
        QTest::newRow("partly above the window") << true << false << QRect(40, -10, 50, 20) << true;
    }
    void isWidgetVisible() {
        QFETCH(bool, shown);
        QFETCH(bool, hidden);
        QFETCH(QRect, place);
        QFETCH(bool, visible);
        Screen screen;
        screen.placeInWindow(place);
        if (hidden) screen.control->hide();
        if (shown) screen.window.show();
        const VisibilityContext context(screen.control);
        QCOMPARE(context.isWidgetVisible(), visible);
        QCOMPARE(context.renderBox() != nullptr, shown && !hidden);
    }

    void placeIsInTheWindowsCoordinates() {
        Screen screen;
        const VisibilityContext context(screen.control);
        QVERIFY(!context.rect());
        screen.window.show();
        QCOMPARE(context.renderBox(), screen.control);
        QVERIFY(context.size() && context.postions() && context.rect());
        QCOMPARE(*context.size(), QSize(50, 20));
        QCOMPARE(*context.postions(), QPoint(40, 30));
        QCOMPARE(*context.rect(), QRect(40, 30, 50, 20));
        screen.panel->hide();
        QCOMPARE(context.renderBox(), nullptr);
        QVERIFY(!context.size() && !context.postions() && !context.rect());
    }

    void aDestroyedControlIsNowhere() {
        Screen screen;
        screen.window.show();
        const VisibilityContext context(screen.control);
        delete screen.control;
        QCOMPARE(context.renderBox(), nullptr);
        QVERIFY(!context.rect());
        QVERIFY(!context.isWidgetVisible());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, testing::awaitTask(context.waitForVisibility()));
    }

    void waitEndsAtOnceWhenVisible() {
        Screen screen;
        screen.window.show();
        const VisibilityContext context(screen.control);
        auto waiting = context.waitForVisibility();
        QVERIFY(waiting.isReady());
        testing::awaitTask(std::move(waiting));
        QCOMPARE(context.waitTicks(), 0);
    }

    void waitEndsOnTheTickThatFindsItVisible() {
        Screen screen;
        const VisibilityContext context(screen.control);
        QTimer::singleShot(250, Qt::PreciseTimer, &screen.window, [&] { screen.window.show(); });
        testing::awaitTask(context.waitForVisibility());
        QCOMPARE(context.waitTicks(), 3);
    }

    // The tick limit logic at a fast interval; the real wait is 100 ticks of 100 ms.
    void waitFailsOnTheLastTick() {
        Screen screen;
        const VisibilityContext context(screen.control);
        try {
            testing::awaitTask(context.waitForVisibility(std::chrono::milliseconds(1), 100));
            QFAIL("the wait ended without the control");
        } catch (const engine::TimeoutError& error) {
            QCOMPARE(errorText(error), "The control did not become visible within the time allowed");
        }
        QCOMPARE(context.waitTicks(), 100);
    }

    void waitFailsWhenTheControlIsDestroyed() {
        auto screen = std::make_unique<Screen>();
        const VisibilityContext context(screen->control);
        QTimer::singleShot(20, [&] { screen.reset(); });
        try {
            testing::awaitTask(context.waitForVisibility(std::chrono::milliseconds(1), 100000));
            QFAIL("the wait ended without the control");
        } catch (const engine::TimeoutError&) {
            QFAIL("a destroyed control is not a time-out");
        } catch (const std::runtime_error& error) {
            QCOMPARE(errorText(error), "The control was destroyed before it became visible");
        }
        QVERIFY(!screen);
        QVERIFY(context.waitTicks() < 100000);
    }
};

QTEST_MAIN(VisibilityContextTest)
#include "tst_visibility_context.moc"
