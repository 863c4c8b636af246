/*
 * Pins down the rules of the engine's streams: events are delivered through the event loop, a
 * ValueSubject replays its latest value to a new listener, a StreamController does not, and errors
 * travel as events of their own. A test feeds a source with add(), addError() or close(), lets
 * drainLoop() deliver what is queued, then compares what a StreamRecorder collected. Checks made
 * before the loop turns show that nothing arrives synchronously. The source's listenerCount()
 * shows whether a cancel made at the end of a chain of operators has reached the top.
 */
#include <QtTest>

#include "engine/async/combine_latest.h"
#include "engine/async/stream_controller.h"
#include "engine/async/value_subject.h"
#include "tests/support/stream_recorder.h"

using engine::Stream;
using engine::StreamController;
using engine::ValueSubject;
using testing::StreamRecorder;
using Ints = std::vector<int>;

namespace {

// Runs the queued events, and the events they queue in turn.
void drainLoop() {
    // The passes do not wait for timers that are not yet due, so the debounce test uses the QTRY
    // macros, which keep the loop going until a condition holds.
    for (int pass = 0; pass < 5; ++pass) QCoreApplication::processEvents();
}

// Collects uncaught errors for the length of a test. The handler holds this object's address, so
// the object must not be copied or moved. Declare it first in a test: it is then destroyed last,
// after the subscriptions. Its destructor clears the handler and does not bring an earlier one
// back, so two captures cannot be nested.
struct GuardCapture {
    QStringList errors;
    GuardCapture() {
        engine::setUncaughtErrorHandler(
            [this](const std::exception_ptr& e, const QString&) { errors << engine::describeError(e); });
    }
    ~GuardCapture() { engine::setUncaughtErrorHandler({}); }
};

}  // namespace

class StreamsTest : public QObject {
    Q_OBJECT

private slots:
    void lateListenerGetsLatestValueOnNextLoopTurn() {
        ValueSubject<int> subject(1);
        // Replaces 1 before anyone listens, so the replay is 2 alone.
        subject.add(2);
        StreamRecorder<int> late(subject.stream());
        QVERIFY2(late.values().empty(), "the replay must not run inside listen()");
        drainLoop();
        QCOMPARE(late.values(), Ints({2}));
    }

    void valuesAddedBeforeTheReplayFollowIt() {
        ValueSubject<int> subject(1);
        StreamRecorder<int> recorder(subject.stream());
        // The replay of 1 is already due when 2 and 3 are added; it must neither be overtaken by
        // them nor turn into the newest value.
        subject.add(2);
        subject.add(3);
        drainLoop();
        QCOMPARE(recorder.values(), Ints({1, 2, 3}));
    }

    void subjectWithoutValueWaitsForTheFirst() {
        ValueSubject<int> subject;
        StreamRecorder<int> recorder(subject.stream());
        drainLoop();
        QVERIFY(recorder.values().empty());
        // value() is an optional here, empty until the first add(), so "no value yet" differs from
        // a value of 0.
        QVERIFY(!subject.value());
        subject.add(7);
        QVERIFY2(recorder.values().empty(), "delivery is queued, never synchronous");
        drainLoop();
        QCOMPARE(recorder.values(), Ints({7}));
        QCOMPARE(subject.value(), std::optional<int>(7));
    }

    void cancelledSubscriptionNeverFiresAgain() {
        ValueSubject<int> subject(1);
        StreamRecorder<int> recorder(subject.stream());
        drainLoop();
        subject.add(2);  // queued, then cancelled before it runs
        recorder.cancel();
        subject.add(3);
        drainLoop();
        QCOMPARE(recorder.values(), Ints({1}));
        QCOMPARE(subject.listenerCount(), std::size_t(0));
        QVERIFY(!recorder.isActive());
    }

    void destroyingTheSubscriptionCancelsIt() {
        ValueSubject<int> subject;
        int calls = 0;
        {
            // The subscription owns the listening: its destructor at the end of this block is all
            // that ends it. Dropping the result of listen() would therefore cancel at once.
            engine::Subscription subscription = subject.stream().listen([&](int) { ++calls; });
            QCOMPARE(subject.listenerCount(), std::size_t(1));
        }
        subject.add(1);
        drainLoop();
        QCOMPARE(calls, 0);
        QCOMPARE(subject.listenerCount(), std::size_t(0));
    }

    void errorsArriveWithoutClosing() {
        ValueSubject<int> subject(1);
        StreamRecorder<int> recorder(subject.stream());
        // An error does not end the stream: 2, added after it, still arrives and done() stays
        // false.
        subject.addError(std::make_exception_ptr(std::runtime_error("disk full")));
        subject.add(2);
        drainLoop();
        QCOMPARE(recorder.values(), Ints({1, 2}));
        QCOMPARE(recorder.errors(), std::vector<QString>({"disk full"}));
        QVERIFY(!recorder.done());
        // Errors are not replayed to later listeners.
        StreamRecorder<int> late(subject.stream());
        drainLoop();
        QCOMPARE(late.values(), Ints({2}));
        QVERIFY(late.errors().empty());
    }

    void listenerExceptionGoesToTheGuardAndTheStreamGoesOn() {
        GuardCapture guard;
        ValueSubject<int> subject;
        Ints seen;
        auto subscription = subject.stream().listen([&](int v) {
            seen.push_back(v);
            // Thrown after 1 has been noted, so seen shows both that the listener ran and that its
            // failure did not cost it the next value.
            if (v == 1) throw std::logic_error("bad value");
        });
        subject.add(1);
        subject.add(2);
        drainLoop();
        QCOMPARE(seen, Ints({1, 2}));
        QCOMPARE(guard.errors, QStringList({"bad value"}));
    }

    void unhandledStreamErrorIsUncaught() {
        GuardCapture guard;
        StreamController<int> controller;
        // No error callback is given, so an error on this stream has nowhere to go but the
        // uncaught error handler.
        auto subscription = controller.stream().listen([](int) {});
        controller.addError(std::make_exception_ptr(std::runtime_error("nobody listens")));
        drainLoop();
        QCOMPARE(guard.errors, QStringList({"nobody listens"}));
    }

    void controllerDoesNotReplayAndCloses() {
        StreamController<int> controller;
        // Nobody listens yet and a controller keeps nothing, so 1 is lost.
        controller.add(1);
        StreamRecorder<int> recorder(controller.stream());
        controller.add(2);
        controller.close();
        drainLoop();
        QCOMPARE(recorder.values(), Ints({2}));
        QVERIFY(recorder.done());
        // A listener that comes after close() is still told of the end, so it does not wait for
        // ever.
        StreamRecorder<int> afterClose(controller.stream());
        drainLoop();
        QVERIFY(afterClose.done());
    }

    void mapWhereAndDistinct() {
        StreamController<int> source;
        // Equal when they share the last digit.
        auto stream = source.stream()
                          .map([](int v) { return v * 2; })
                          .where([](const int& v) { return v != 8; })
                          .distinct([](const int& a, const int& b) { return a % 10 == b % 10; });
        StreamRecorder<int> recorder(stream);
        // 12 ends in 2 like the 2 passed before it, so it is dropped, and 14 is dropped after 4 in
        // the same way. The last 2 passes although 2 was seen earlier, because only the last
        // passed value, 4, counts.
        for (int v : {1, 1, 6, 4, 2, 7, 1}) source.add(v);
        drainLoop();
        // Doubled: 2, 2, 12, 8, 4, 14, 2. 8 is dropped; each value is compared with the last one passed.
        QCOMPARE(recorder.values(), Ints({2, 4, 2}));
    }

    void distinctDefaultsToEquality() {
        StreamController<QString> source;
        StreamRecorder<QString> recorder(source.stream().distinct());
        // The second "a" in a row is dropped; the one after "b" passes.
        for (const char* v : {"a", "a", "b", "a"}) source.add(v);
        drainLoop();
        QCOMPARE(recorder.values(), std::vector<QString>({"a", "b", "a"}));
    }

    void mapFunctionThatThrowsGivesAnError() {
        StreamController<int> source;
        StreamRecorder<int> recorder(source.stream().map([](int v) {
            if (v == 0) throw std::domain_error("division by zero");
            return 10 / v;
        }));
        // The throw turns this one item into an error and the mapping goes on: 5 then gives 10 / 5
        // = 2.
        source.add(0);
        source.add(5);
        drainLoop();
        QCOMPARE(recorder.values(), Ints({2}));
        QCOMPARE(recorder.errors(), std::vector<QString>({"division by zero"}));
    }

    void operatorsPassCancelUpstream() {
        ValueSubject<int> subject(1);
        // Listening at the end of the chain makes one listener on the subject, however many
        // operators lie between.
        StreamRecorder<int> recorder(subject.stream().map([](int v) { return v + 1; }).distinct());
        QCOMPARE(subject.listenerCount(), std::size_t(1));
        recorder.cancel();
        QCOMPARE(subject.listenerCount(), std::size_t(0));
    }

    void debounceKeepsOnlyTheSettledValue() {
        StreamController<int> source;
        StreamRecorder<int> recorder(source.stream().debounce(std::chrono::milliseconds(40)));
        // The three values come well within one 40 ms wait, so just the last one settles.
        source.add(1);
        source.add(2);
        source.add(3);
        QTRY_COMPARE(recorder.values(), Ints({3}));
        source.add(4);
        source.close();  // the pending value is not lost when the source ends
        QTRY_VERIFY(recorder.done());
        QCOMPARE(recorder.values(), Ints({3, 4}));
    }

    void switchLatestEndsThePreviousInnerStream() {
        ValueSubject<int> first(1);
        ValueSubject<int> second(10);
        StreamController<Stream<int>> outer;
        StreamRecorder<int> recorder(engine::switchLatest(outer.stream()));
        // The outer event is itself queued, so first gains its listener only once the loop has
        // turned.
        outer.add(first.stream());
        drainLoop();
        QCOMPARE(recorder.values(), Ints({1}));
        QCOMPARE(first.listenerCount(), std::size_t(1));

        outer.add(second.stream());
        drainLoop();
        QCOMPARE(first.listenerCount(), std::size_t(0));
        // first has lost its listener, so 2 goes nowhere, while 11 from the current inner stream
        // gets through.
        first.add(2);
        second.add(11);
        drainLoop();
        QCOMPARE(recorder.values(), Ints({1, 10, 11}));

        // Cancelling has to release two subscriptions, the one on the outer stream and the one on
        // the current inner stream.
        recorder.cancel();
        QCOMPARE(second.listenerCount(), std::size_t(0));
        QCOMPARE(outer.listenerCount(), std::size_t(0));
    }

    void switchMapIsDoneWhenOuterAndCurrentInnerAre() {
        StreamController<int> outer;
        StreamController<int> inner;
        StreamRecorder<int> recorder(outer.stream().switchMap([&](int) { return inner.stream(); }));
        outer.add(0);
        drainLoop();
        // The end of the outer stream alone is not enough, since the current inner stream could
        // still send values.
        outer.close();
        drainLoop();
        QVERIFY(!recorder.done());
        inner.close();
        drainLoop();
        QVERIFY(recorder.done());
    }

    void combineLatestWaitsForEverySource() {
        ValueSubject<int> numbers;
        ValueSubject<QString> names(QStringLiteral("a"));
        StreamRecorder<QString> recorder(
            engine::combineLatest([](const int& n, const QString& s) { return s + QString::number(n); },
                                  numbers.stream(), names.stream()));
        // names already has "a", but numbers has nothing to pair with it, so no result is made
        // yet.
        drainLoop();
        QVERIFY(recorder.values().empty());
        numbers.add(1);
        drainLoop();
        // Both values are added before the loop turns, yet "b" is paired with 1 and not with 2:
        // sources are combined as their events are delivered, not by what the subjects hold at
        // that moment.
        names.add(QStringLiteral("b"));
        numbers.add(2);
        drainLoop();
        QCOMPARE(recorder.values(), std::vector<QString>({"a1", "b1", "b2"}));
        recorder.cancel();
        QCOMPARE(numbers.listenerCount(), std::size_t(0));
        QCOMPARE(names.listenerCount(), std::size_t(0));
    }

    void shareSubscribesUpstreamOnce() {
        ValueSubject<int> subject(5);
        auto shared = subject.stream().map([](int v) { return v * 3; }).share();
        // Both listeners join before the loop turns, so both get the replayed 5 as 15; the later 6
        // gives 18 to each.
        StreamRecorder<int> a(shared);
        StreamRecorder<int> b(shared);
        QCOMPARE(subject.listenerCount(), std::size_t(1));
        drainLoop();
        subject.add(6);
        drainLoop();
        QCOMPARE(a.values(), Ints({15, 18}));
        QCOMPARE(b.values(), Ints({15, 18}));
        // The shared upstream subscription has to stay while b listens, and goes with the last
        // listener.
        a.cancel();
        QCOMPARE(subject.listenerCount(), std::size_t(1));
        b.cancel();
        QCOMPARE(subject.listenerCount(), std::size_t(0));
    }

    // A paged list replaces a chunk's shared stream, then cancels the chunk's
    // listener: the listener keeps the share going until it ends, and its
    // end still ends the upstream.
    void aShareOutlivesItsHandleUntilItsLastListenerEnds() {
        ValueSubject<int> subject(5);
        std::optional<Stream<int>> shared = subject.stream().share();
        StreamRecorder<int> listener(*shared);
        // The handle goes while the replay is still queued; 5 has to arrive all the same.
        shared.reset();
        drainLoop();
        subject.add(6);
        drainLoop();
        QCOMPARE(listener.values(), Ints({5, 6}));
        QCOMPARE(subject.listenerCount(), std::size_t(1));
        listener.cancel();
        QCOMPARE(subject.listenerCount(), std::size_t(0));
    }

    void startWithComesFirst() {
        ValueSubject<int> subject(2);
        StreamRecorder<int> recorder(subject.stream().startWith(1));
        // The leading value is not delivered inside listen() either; it waits for the loop as a
        // replay does.
        QVERIFY(recorder.values().empty());
        QTRY_COMPARE(recorder.values(), Ints({1, 2}));
    }
};

// Creates a QCoreApplication, which gives the tests an event loop without needing a display.
QTEST_GUILESS_MAIN(StreamsTest)
#include "tst_streams.moc"
