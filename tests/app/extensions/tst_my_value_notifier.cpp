/*
 * Checks how a stream made from a ValueNotifier delivers the current value and later changes, and
 * when its listener comes and goes. Values reach the recorder through the event loop, so the tests
 * wait with QTRY macros or call processEvents before they judge what arrived. The listener count
 * shows whether a subscription is still attached.
 */
#include <QtTest>

#include "extensions/my_value_notifier.h"
#include "tests/support/stream_recorder.h"

class MyValueNotifierTest : public QObject {
    Q_OBJECT

private slots:
    void currentValueFirstEvenWithoutChange() {
        ValueNotifier<QString> notifier("a");
        testing::StreamRecorder<QString> recorder(MyValueNotifier::stream(notifier));
        QTRY_COMPARE(recorder.values(), std::vector<QString>({"a"}));
        QCOMPARE(notifier.listenerCount(), 1);
    }

    void thenEveryChange() {
        ValueNotifier<int> notifier(1);
        testing::StreamRecorder<int> recorder(MyValueNotifier::stream(notifier));
        notifier.setValue(2);
        notifier.setValue(2);  // no change, no event
        notifier.setValue(3);
        QTRY_COMPARE(recorder.values(), std::vector<int>({1, 2, 3}));
    }

    void cancelRemovesTheListener() {
        ValueNotifier<int> notifier(1);
        int otherCalls = 0;
        notifier.addListener([&] { ++otherCalls; });
        testing::StreamRecorder<int> recorder(MyValueNotifier::stream(notifier));
        QTRY_COMPARE(recorder.values(), std::vector<int>({1}));
        QCOMPARE(notifier.listenerCount(), 2);

        recorder.cancel();
        // Only the stream's own listener goes; the one added by hand stays and still counts the
        // next change.
        QCOMPARE(notifier.listenerCount(), 1);
        notifier.setValue(2);
        // Lets pending events run, so that a late value would be seen here.
        QCoreApplication::processEvents();
        QCOMPARE(recorder.values(), std::vector<int>({1}));
        QCOMPARE(otherCalls, 1);
    }

    void cancelBeforeTheFirstValueArrives() {
        ValueNotifier<int> notifier(1);
        testing::StreamRecorder<int> recorder(MyValueNotifier::stream(notifier));
        notifier.setValue(2);
        // Both the initial 1 and the change to 2 are still undelivered here, and cancelling drops
        // both.
        recorder.cancel();
        QCOMPARE(notifier.listenerCount(), 0);
        QCoreApplication::processEvents();
        QVERIFY(recorder.values().empty());
    }

    void streamDoesNotKeepTheNotifier() {
        // The optional lets the notifier be destroyed before anyone listens; the stream then ends
        // without a value.
        std::optional<ValueNotifier<int>> notifier(std::in_place, 1);
        const engine::Stream<int> stream = MyValueNotifier::stream(*notifier);
        notifier.reset();
        testing::StreamRecorder<int> recorder(stream);
        QTRY_VERIFY(recorder.done());
        QVERIFY(recorder.values().empty());
    }

    void listenerRemovedWhileNotifying() {
        ValueNotifier<int> notifier(0);
        int secondCalls = 0;
        // The first listener captures this variable by reference, so at notification it reads the
        // real id assigned below, not -1.
        ValueNotifier<int>::ListenerId second = -1;
        notifier.addListener([&] { notifier.removeListener(second); });
        second = notifier.addListener([&] { ++secondCalls; });
        notifier.setValue(1);
        QCOMPARE(secondCalls, 0);
        QCOMPARE(notifier.listenerCount(), 1);
    }
};

QTEST_GUILESS_MAIN(MyValueNotifierTest)
#include "tst_my_value_notifier.moc"
