/*
 * Runs MustSendInterSeptor against a scripted fake back end and checks when a call is sent a
 * second time. A 403 leads to one repeat, which waits for connectivity; other statuses in the
 * table go straight to the caller. Each test gets a new fake and new clients from init(), while
 * the connectivity watcher and the static wait limit outlive a test and so are set back there.
 * Tests queue the answers first, then fetch through the copied client and count the requests that
 * arrived.
 */
#include <QJsonDocument>
#include <QtTest>
#include <memory>

#include "engine/async/stream_controller.h"
#include "engine/plugins/connectivity_plugin.h"
#include "interceptors/http_client.h"
#include "interceptors/http_error.h"
#include "interceptors/must_send_inter_septor.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_cloud_functions.h"

using engine::ConnectivityState;
using testing::FakeCloudFunctions;

namespace {

// A connectivity watcher the test drives.
class FakeConnectivity : public engine::ConnectivityPlugin {
public:
    // Assigning this directly changes what state() returns but sends nothing on the stream;
    // report() does both.
    ConnectivityState current = ConnectivityState::Connected;

    ConnectivityState state() const override { return current; }
    engine::Stream<ConnectivityState> stateChanges() override { return changes_.stream(); }
    void report(ConnectivityState state) {
        // Set before the change is sent, so a listener that asks state() while handling it already
        // sees the new value.
        current = state;
        changes_.add(state);
    }

private:
    engine::StreamController<ConnectivityState> changes_;
};

// Sets a flag when the task has ended.
QCoro::Task<> flagWhenDone(QCoro::Task<> task, bool& done) {
    co_await std::move(task);
    done = true;
}

}  // namespace

// The interceptor as the plain cloud-function client uses it: attached to a
// client without a base address and reached through a copy that has one.
class MustSendInterSeptorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeCloudFunctions> fake_;
    // The interceptors hold a pointer to this one object, which is shared by all the tests.
    FakeConnectivity connectivity_;
    std::optional<HttpClient> base_;
    std::optional<HttpClient> client_;

private slots:
    void init() {
        fake_ = std::make_unique<FakeCloudFunctions>();
        connectivity_.current = ConnectivityState::Connected;
        // An hour is far beyond the timeout of the QTRY macros, so a wait that ends during a test
        // ended because of the connectivity state and not the limit. This also undoes the 300 ms
        // that waitInternetEndsAtItsLimit() leaves in the static.
        MustSendInterSeptor::waitInternetLimit = std::chrono::hours(1);
        // base_ has to exist first, because the interceptor is constructed with a reference to it.
        base_.emplace();
        base_->interceptors().append(std::make_shared<MustSendInterSeptor>(*base_, &connectivity_));
        client_ = base_->copyWith(fake_->baseUrl());
    }
    void cleanup() {
        // Torn down in the reverse order of init(), so the clients are gone before the fake they
        // talk to.
        client_.reset();
        base_.reset();
        fake_.reset();
    }

    void answers_data() {
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<int>("outcome");  // the status the caller gets, as success or as error
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("403 then 200: the repeat's answer") << QList<int>{403, 200} << 200 << true;
        QTest::newRow("403 twice: the repeat's error, no third try") << QList<int>{403, 403} << 403 << false;
        QTest::newRow("another status: no repeat") << QList<int>{500} << 500 << false;
        QTest::newRow("401 is not repeated") << QList<int>{401} << 401 << false;
    }
    void answers() {
        QFETCH(QList<int>, statuses);
        QFETCH(int, outcome);
        QFETCH(bool, succeeds);
        // Each answer carries its number from 1, which shows which request the caller's result
        // came from. For {403, 200} the bodies hold try 1 and try 2, and the caller must end with
        // 200 and try 2.
        for (int i = 0; i < statuses.size(); ++i)
            fake_->script("/fetch_remote_config",
                          FakeCloudFunctions::Answer::json({{"try", i + 1}}, statuses[i]));
        // One more answer the client must never ask for.
        fake_->script("/fetch_remote_config", FakeCloudFunctions::Answer::json({{"try", 99}}));

        HttpRequest request = client_->newRequest("/fetch_remote_config", HttpMethod::post);
        request.body = QVariantMap{{"storeId", "s-1"}};
        request.queryParameters.addQueryItem("lang", "ar");
        int status = 0;
        QVariant tried;
        try {
            const HttpResponse response = testing::awaitTask(client_->fetch(request));
            // A row that expects an error fails here if the call returns normally; the catch
            // branch has the opposite check.
            QVERIFY(succeeds);
            status = response.statusCode;
            tried = response.data.toMap().value("try");
        } catch (const HttpError& error) {
            QVERIFY(!succeeds);
            QVERIFY(error.response());
            status = error.response()->statusCode;
            tried = error.response()->data.toMap().value("try");
        }
        QCOMPARE(status, outcome);
        QCOMPARE(tried.toInt(), statuses.size());

        // The repeat went to the copy's full address with the same method, body and query.
        const auto received = fake_->requestsTo("/fetch_remote_config");
        // Catches a surplus request even when the result looks right: a third try after {403, 403}
        // would use up the answer numbered 99 and make the count 3.
        QCOMPARE(received.size(), statuses.size());
        for (const auto& each : received) {
            QCOMPARE(each.method, "POST");
            QCOMPARE(QJsonDocument::fromJson(each.body).toVariant().toMap().value("storeId").toString(),
                     "s-1");
            QCOMPARE(each.headers.value("content-type"), "application/json");
        }
    }

    void repeatWaitsUntilTheNetworkIsBack() {
        connectivity_.current = ConnectivityState::None;
        fake_->script("/fn", FakeCloudFunctions::Answer::withStatus(403));
        fake_->script("/fn", FakeCloudFunctions::Answer::json({{"ok", true}}));

        auto call = client_->fetch(client_->newRequest("/fn"));
        QTRY_COMPARE(fake_->requestCount("/fn"), 1);
        // Gives a repeat that did not wait the chance to reach the fake before the count is
        // checked again.
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        QCOMPARE(fake_->requestCount("/fn"), 1);

        connectivity_.report(ConnectivityState::Connected);
        QCOMPARE(testing::awaitTask(std::move(call)).data.toMap().value("ok").toBool(), true);
        QCOMPARE(fake_->requestCount("/fn"), 2);
    }

    // Neither wait receives a report. The first ends because state() is already Connected, the
    // second because there is no watcher to ask.
    void waitInternetReadsTheStateFirst() {
        MustSendInterSeptor interceptor(*base_, &connectivity_);
        bool done = false;
        auto waiting = flagWhenDone(interceptor.waitInternet(), done);
        // Already connected: no report is needed.
        QTRY_VERIFY(done);

        MustSendInterSeptor unwatched(*base_, nullptr);
        bool unwatchedDone = false;
        auto unwatchedWaiting = flagWhenDone(unwatched.waitInternet(), unwatchedDone);
        QTRY_VERIFY(unwatchedDone);
    }

    void waitInternetEndsAtItsLimit() {
        connectivity_.current = ConnectivityState::None;
        // Has to be set before waitInternet() starts, and be long enough that the two checks for
        // an unfinished wait below run before it expires.
        MustSendInterSeptor::waitInternetLimit = std::chrono::milliseconds(300);
        MustSendInterSeptor interceptor(*base_, &connectivity_);
        bool done = false;
        auto waiting = flagWhenDone(interceptor.waitInternet(), done);
        QCoreApplication::processEvents();
        QVERIFY(!done);
        connectivity_.report(ConnectivityState::None);  // a report that is not "connected" ends nothing
        QCoreApplication::processEvents();
        QVERIFY(!done);
        // No connected report ever comes, so only the 300 ms limit can end this wait.
        QTRY_VERIFY(done);
    }
};

QTEST_GUILESS_MAIN(MustSendInterSeptorTest)
#include "tst_must_send_inter_septor.moc"
