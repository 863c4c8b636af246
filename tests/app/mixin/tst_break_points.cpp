/*
 * Checks how widths map to screen classes, both through BreakPoints::isSize() and through
 * MyBuildContext, which measures the window around a widget. The two do not draw the same lines
 * for desktop and large, so their expectations are kept apart. The remaining tests cover a context
 * without a widget, and the alignment and text colour a context derives from layout direction and
 * the dark setting.
 */
#include <QWidget>
#include <QtTest>
#include <limits>

#include "mixin/my_build_context.h"
#include "services/resp.h"
#include "tests/support/language_switch.h"
#include "utils/break_points.h"

class BreakPointsTest : public QObject {
    Q_OBJECT

private slots:
    void screenClassesByWidth_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("large");
        QTest::addColumn<int>("breakpoint");
        QTest::newRow("400") << 400.0 << true << false << false << false << int(BreakPoints::mobile);
        // The edges belong to no class: 672 is neither mobile nor tablet, and 990 is not tablet
        // either. breakpoint() still has to name one, and gives tablet from 672 up to and
        // including 1296.
        QTest::newRow("672") << 672.0 << false << false << false << false << int(BreakPoints::tablet);
        QTest::newRow("800") << 800.0 << false << true << false << false << int(BreakPoints::tablet);
        QTest::newRow("990") << 990.0 << false << false << false << false << int(BreakPoints::tablet);
        QTest::newRow("1000") << 1000.0 << false << false << false << false << int(BreakPoints::tablet);
        QTest::newRow("1296") << 1296.0 << false << false << false << false << int(BreakPoints::tablet);
        QTest::newRow("1296.5") << 1296.5 << false << false << true << false << int(BreakPoints::desktop);
        QTest::newRow("1640") << 1640.0 << false << false << true << false << int(BreakPoints::desktop);
        // Above 1640 desktop and large hold together, and breakpoint() reports the larger one.
        QTest::newRow("1641") << 1641.0 << false << false << true << true << int(BreakPoints::large);
    }
    void screenClassesByWidth() {
        QFETCH(double, width);
        QFETCH(bool, mobile);
        QFETCH(bool, tablet);
        QFETCH(bool, desktop);
        QFETCH(bool, large);
        QFETCH(int, breakpoint);
        QCOMPARE(BreakPoints(BreakPoints::mobile).isSize(width), mobile);
        QCOMPARE(BreakPoints(BreakPoints::tablet).isSize(width), tablet);
        // The desktop column is not used here because it describes context.desktop(). isSize()
        // takes the open range between 990 and 1296, so 1000 counts here while the column says
        // false, and 1640 is the other way round.
        QCOMPARE(BreakPoints(BreakPoints::desktop).isSize(width), width > 990 && width < 1296);

        // The context measures the window the widget stands in; widths are
        // whole pixels there, so 1296.5 is left to the table above.
        if (width != std::floor(width)) return;
        QWidget window;
        // The child is never resized, so the sizes expected below can only come from its window.
        // The window owns the child and deletes it.
        auto* child = new QWidget(&window);
        window.resize(int(width), 700);
        const MyBuildContext context(child);
        QCOMPARE(context.width(), width);
        QCOMPARE(context.height(), 700.0);
        QCOMPARE(context.mobile(), mobile);
        QCOMPARE(context.tablet(), tablet);
        QCOMPARE(context.desktop(), desktop);
        QCOMPARE(context.large(), large);
        QCOMPARE(int(context.breakpoint()), breakpoint);
    }

    void largeCountsEveryWidthAboveTheDesktopOne() {
        // isSize() for large starts just above 1296, whereas context.large() is still false at
        // 1640 in the table.
        QVERIFY(BreakPoints(BreakPoints::large).isSize(1300));
        QVERIFY(!BreakPoints(BreakPoints::large).isSize(1296));
        // Comparisons with NaN are false, so a width that is not a number must not pass as a small
        // one.
        QVERIFY(!BreakPoints(BreakPoints::mobile).isSize(std::numeric_limits<double>::quiet_NaN()));
        QCOMPARE(BreakPoints(BreakPoints::tablet).value(), 990.0);
        QCOMPARE(BreakPoints(BreakPoints::tablet).toString(), QStringLiteral("BreakPoints.tablet"));
    }

    void aContextWithoutAWindowHasNoSize() {
        const MyBuildContext context;
        // A default QSizeF is invalid, with -1 for both sides, rather than zero by zero. No class
        // matches it, yet breakpoint() falls back to tablet and the pixel ratio to 1.
        QCOMPARE(context.screenSize(), QSizeF());
        QVERIFY(!context.mobile() && !context.tablet() && !context.desktop() && !context.large());
        QCOMPARE(context.breakpoint(), BreakPoints::tablet);
        QCOMPARE(context.mediaQuery().devicePixelRatio, 1.0);
        QVERIFY(!context.renderBox());
    }

    void directionAndTextColourFollowTheInterface() {
        testing::LanguageSwitch settings;
        QWidget widget;
        const MyBuildContext context(&widget);
        QVERIFY(context.lor());
        // Left to right gives right alignment and right to left gives left; reverseLorAlignment()
        // is the opposite side. The test masks one flag, so other alignment flags may be set as
        // well.
        QVERIFY(context.lorAlignment() & Qt::AlignRight);
        // The context built earlier must notice this, so the direction has to be read at each call
        // and not kept from construction.
        widget.setLayoutDirection(Qt::RightToLeft);
        QVERIFY(!context.lor());
        QVERIFY(context.lorAlignment() & Qt::AlignLeft);
        QVERIFY(context.reverseLorAlignment() & Qt::AlignRight);

        // The setting is reached statically and not handed to the context. Passing true to
        // textColor() swaps the pair: in dark mode the plain call gives white and the swapped one
        // the dark colour, and in light mode the reverse.
        Resp::isDark().add(true);
        QCOMPARE(context.textColor(), QColor(Qt::white));
        QCOMPARE(context.textColor(true), QColor(0x111827));
        Resp::isDark().add(false);
        QCOMPARE(context.textColor(), QColor(0x111827));
        QCOMPARE(context.textColor(true), QColor(Qt::white));
    }
};

// Widgets need a full QApplication, which this main creates.
QTEST_MAIN(BreakPointsTest)
#include "tst_break_points.moc"
