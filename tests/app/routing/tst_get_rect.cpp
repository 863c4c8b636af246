#include <QWidget>
#include <QtTest>
#include <stdexcept>

#include "routing/get_rect.h"

namespace {

// A window with a page stack at (20, 30) holding a panel at (5, 7) that
// holds a 40 x 10 field at (3, 4), all placed by hand.
struct Screen {
    QWidget window;
    QWidget* stack = new QWidget(&window);
    QWidget* panel = new QWidget(stack);
    QWidget* field = new QWidget(panel);
    QWidget* beside = new QWidget(&window);

    explicit Screen(Qt::LayoutDirection direction = Qt::LeftToRight) {
        window.setLayoutDirection(direction);
        window.setGeometry(100, 100, 300, 200);
        stack->setGeometry(20, 30, 200, 150);
        panel->setGeometry(5, 7, 100, 60);
        field->setGeometry(3, 4, 40, 10);
        beside->setGeometry(250, 10, 30, 30);
        window.show();
    }
};

}  // namespace

class GetRectTest : public QObject {
    Q_OBJECT

private slots:
    void rawMapsIntoTheAncestor_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        // Widget coordinates are absolute: right to left changes nothing.
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    void rawMapsIntoTheAncestor() {
        QFETCH(Qt::LayoutDirection, direction);
        Screen screen(direction);
        QCOMPARE(GetRect::raw(screen.field, &screen.window), QRectF(28, 41, 40, 10));
        QCOMPARE(GetRect::raw(screen.field, screen.stack), QRectF(8, 11, 40, 10));
        QCOMPARE(GetRect::raw(screen.field, screen.field), QRectF(0, 0, 40, 10));
        // A widget that does not enclose it is reached through the screen.
        QCOMPARE(GetRect::raw(screen.field, screen.beside), QRectF(28 - 250, 41 - 10, 40, 10));
    }

    void rawNeedsBothWidgets() {
        Screen screen;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, GetRect::raw(nullptr, &screen.window));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, GetRect::raw(screen.field, nullptr));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, GetRect::fromContext(nullptr, screen.field));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, GetRect::fromContext(screen.field, nullptr));
    }

    void fromContextUsesTheEnclosingNavigator() {
        Screen screen;
        // No navigator yet: the window.
        QCOMPARE(GetRect::fromContext(screen.field, screen.panel), QRectF(28, 41, 40, 10));

        screen.stack->setProperty(GetRect::kNavigatorProperty, true);
        QCOMPARE(GetRect::fromContext(screen.field, screen.field), QRectF(8, 11, 40, 10));
        QCOMPARE(GetRect::fromContext(screen.field, screen.panel), QRectF(8, 11, 40, 10));

        // The nearest navigator wins, and a widget may be its own.
        screen.panel->setProperty(GetRect::kNavigatorProperty, true);
        QCOMPARE(GetRect::fromContext(screen.field, screen.field), QRectF(3, 4, 40, 10));
        QCOMPARE(GetRect::fromContext(screen.field, screen.panel), QRectF(3, 4, 40, 10));

        // A stack no longer marked is no navigator.
        screen.panel->setProperty(GetRect::kNavigatorProperty, false);
        QCOMPARE(GetRect::fromContext(screen.field, screen.field), QRectF(8, 11, 40, 10));
    }
};

QTEST_MAIN(GetRectTest)
#include "tst_get_rect.moc"
