#include <QLabel>
#include <QPointer>
#include <QtTest>
#include <chrono>

#include "shared/timer_builder.h"

using namespace std::chrono_literals;

namespace {

// A countdown label that records every tick it was built with.
struct Countdown {
    QList<int> ticks;
    QPointer<TimerBuilder> control;

    Countdown(std::chrono::milliseconds interval, std::chrono::milliseconds duration) {
        auto* label = new QLabel;
        control = new TimerBuilder(label, interval, duration, [this, label](const MyBuildContext&, int tick) {
            ticks << tick;
            label->setText(QString::number(3 - tick));
        });
    }
    ~Countdown() { delete control.data(); }
};

}  // namespace

class TimerBuilderTest : public QObject {
    Q_OBJECT

private slots:
    // The same arithmetic as one second over three, at a test's pace.
    void buildsEachTickUpToTheDurationThenStops() {
        Countdown countdown(20ms, 60ms);
        QCOMPARE(countdown.ticks, QList<int>{0});
        QCOMPARE(static_cast<QLabel*>(countdown.control->content())->text(), QString("3"));
        QTRY_COMPARE(countdown.ticks, (QList<int>{0, 1, 2, 3}));
        QVERIFY(!countdown.control->running());
        QTest::qWait(80);
        QCOMPARE(countdown.ticks, (QList<int>{0, 1, 2, 3}));
        QCOMPARE(static_cast<QLabel*>(countdown.control->content())->text(), QString("0"));
    }

    void aDurationThatIsNoWholeNumberOfIntervalsEndsOnTheTickPastIt() {
        Countdown countdown(20ms, 50ms);
        QTRY_COMPARE(countdown.ticks, (QList<int>{0, 1, 2, 3}));
        QTest::qWait(60);
        QCOMPARE(countdown.ticks.size(), 4);
    }

    void removedBeforeTheEndItBuildsNoMore() {
        Countdown countdown(20ms, 2000ms);
        QTRY_VERIFY(countdown.ticks.size() >= 2);
        delete countdown.control.data();
        const QList<int> built = countdown.ticks;
        QTest::qWait(150);
        QCOMPARE(countdown.ticks, built);
        QVERIFY(built.size() < 100);
    }
};

QTEST_MAIN(TimerBuilderTest)
#include "tst_timer_builder.moc"
