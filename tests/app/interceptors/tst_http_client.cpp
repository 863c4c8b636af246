/*
 * Checks the HTTP client against local servers: how statuses, bodies and addresses are handled,
 * how interceptors pass on, reject or resolve, and when a stalled call ends. Requests are built
 * with newRequest(), sent with fetch() and run through the client's interceptor list before and
 * after the network. Two small interceptors make that path visible, one by recording what reaches
 * it and one by holding requests at a gate. Failures arrive as HttpError, with a response only
 * when a server answered, and failedStatus() turns that into a number for the tests.
 */
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QtTest>
#include <memory>
#include <vector>

#include "engine/async/completer.h"
#include "engine/async/detach.h"
#include "interceptors/http_client.h"
#include "interceptors/http_error.h"
#include "interceptors/must_send_inter_septor.h"
#include "interceptors/queued_interceptor.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_cloud_functions.h"
#include "tests/support/stalled_server.h"

using testing::FakeCloudFunctions;
using testing::StalledServer;
using namespace std::chrono_literals;

namespace {

// Records what reaches it, and decides about errors as told.
class RecordingInterceptor : public Interceptor {
public:
    enum class OnError { PassOn, Reject, Resolve };

    QStringList seen;
    // Set before the call; it affects errors only, since requests and responses are recorded and
    // passed on regardless.
    OnError onErrorDecision = OnError::PassOn;

    QCoro::Task<Handled<HttpRequest>> onRequest(HttpRequest request) override {
        seen << "request " + request.path;
        co_return PassOn<HttpRequest>{std::move(request)};
    }
    QCoro::Task<Handled<HttpResponse>> onResponse(HttpResponse response) override {
        seen << QStringLiteral("response %1").arg(response.statusCode);
        co_return PassOn<HttpResponse>{std::move(response)};
    }
    QCoro::Task<Handled<HttpError>> onError(HttpError error) override {
        // 0 stands for an error without a response, the same convention as in failedStatus().
        seen << QStringLiteral("error %1").arg(error.response() ? error.response()->statusCode : 0);
        switch (onErrorDecision) {
            case OnError::PassOn:
                co_return PassOn<HttpError>{std::move(error)};
            case OnError::Reject:
                co_return Reject{std::move(error)};
            case OnError::Resolve: {
                // A 2xx status that differs from the scripted 404, so this answer cannot be
                // mistaken for the server's.
                HttpResponse stand{error.request(), 299, {}, QStringLiteral("from the interceptor")};
                co_return Resolve{std::move(stand)};
            }
        }
        // Reached only with a value outside the enum. A coroutine with a result must not run off
        // its end, so the error is passed on.
        co_return PassOn<HttpError>{std::move(error)};
    }
};

// Lets a request through only when the test opens its gate.
class GateInterceptor : public QueuedInterceptor {
public:
    QStringList entered;
    // Holds one gate per entered request, at the same index as its path in entered.
    std::vector<engine::Completer<void>> gates;

    // Only a request that has already entered has a gate: at() throws for an index that is not
    // there yet, so tests wait for entered to grow first.
    void open(int index) { gates.at(index).complete(); }

    QCoro::Task<Handled<HttpRequest>> onRequest(HttpRequest request) override {
        // Noted before the wait, so a test can see that a request is inside while it is still
        // held.
        entered << request.path;
        gates.emplace_back();
        // The future is kept in the coroutine itself, so the wait does not depend on a reference
        // into gates, whose elements may move when the vector grows.
        auto waiting = gates.back().future();
        co_await std::move(waiting);
        co_return PassOn<HttpRequest>{std::move(request)};
    }
};

// The status of a failed call, 0 when it failed without a response, -1 when it succeeded.
int failedStatus(QCoro::Task<HttpResponse> call) {
    try {
        testing::awaitTask(std::move(call));
    } catch (const HttpError& error) {
        // Only an HttpError becomes a number; another exception, such as one from the waiting
        // itself, goes through to the test.
        return error.response() ? error.response()->statusCode : 0;
    }
    return -1;
}

}  // namespace

// Each test, and each data row, gets a new fake, so scripts and recorded requests do not carry
// over. Clients are local to the test, which keeps their interceptor lists apart too.
class HttpClientTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeCloudFunctions> fake_;

private slots:
    void init() { fake_ = std::make_unique<FakeCloudFunctions>(); }
    void cleanup() { fake_.reset(); }

    void statusDecidesSuccess_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("201") << 201 << true;
        // The top of the 2xx range still counts as success.
        QTest::newRow("299") << 299 << true;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("403") << 403 << false;
        QTest::newRow("500") << 500 << false;
    }
    void statusDecidesSuccess() {
        QFETCH(int, status);
        QFETCH(bool, succeeds);
        // The body repeats the status, so for the 404 row both the status line and the JSON must
        // say 404, which shows that the body was read along with it.
        fake_->script("/fn", FakeCloudFunctions::Answer::json({{"answer", status}}, status));
        const HttpClient client(BaseOptions{fake_->baseUrl()});

        if (succeeds) {
            const HttpResponse response = testing::awaitTask(client.fetch(client.newRequest("/fn")));
            QCOMPARE(response.statusCode, status);
            QCOMPARE(response.data.toMap().value("answer").toInt(), status);
            return;
        }
        try {
            testing::awaitTask(client.fetch(client.newRequest("/fn")));
            QFAIL("the call succeeded");
        } catch (const HttpError& error) {
            // The type separates a refusal by a server from a call that got no answer, which is of
            // type Connection or BadRequest in the tests below.
            QCOMPARE(error.type(), HttpError::Type::BadResponse);
            QVERIFY(error.response());
            QCOMPARE(error.response()->statusCode, status);
            // The body of a refusal stays readable for the caller.
            QCOMPARE(error.response()->data.toMap().value("answer").toInt(), status);
        }
    }

    void requestCarriesMethodBodyQueryAndHeaders() {
        fake_->script("/delete_store", FakeCloudFunctions::Answer::json({{"code", 200}}));
        const HttpClient client(BaseOptions{fake_->baseUrl()});
        HttpRequest request = client.newRequest("/delete_store", HttpMethod::post);
        request.body = QVariantMap{{"store_id", "store-1"}, {"price", 1.5}};
        request.queryParameters.addQueryItem("lang", "fr");
        request.setHeader("X-Trace", "abc");

        const HttpResponse response = testing::awaitTask(client.fetch(request));
        QCOMPARE(response.data.toMap().value("code").toInt(), 200);

        const auto received = fake_->requestsTo("/delete_store");
        QCOMPARE(received.size(), 1);
        QCOMPARE(received[0].method, "POST");
        // The test sets no content type: the client adds it for a map body.
        QCOMPARE(received[0].headers.value("content-type"), "application/json");
        // The fake is asked for header names in lower case, although the request set this one as
        // X-Trace.
        QCOMPARE(received[0].headers.value("x-trace"), "abc");
        const QVariantMap body = QJsonDocument::fromJson(received[0].body).toVariant().toMap();
        QCOMPARE(body.value("store_id").toString(), "store-1");
        QCOMPARE(body.value("price").toDouble(), 1.5);
    }

    void queryParametersGoOnTheAddress() {
        HttpRequest request;
        // The base ends in a slash and the path begins with one, yet the result has a single slash
        // between them. The space in the query becomes %20.
        request.baseUrl = "http://127.0.0.1:9/";
        request.path = "/ip2location";
        request.queryParameters.addQueryItem("q", "a b");
        QCOMPARE(request.uri().toString(QUrl::FullyEncoded), "http://127.0.0.1:9/ip2location?q=a%20b");
        // A path that is already a full address replaces the base. The query item is still set,
        // and address() leaves it out, unlike uri().
        request.path = "http://example.dz/full";
        QCOMPARE(request.address(), "http://example.dz/full");
    }

    void failuresWithoutAnAnswerCarryNoResponse() {
        // Copied first, because the next line destroys the fake that knows it.
        const QString closed = fake_->baseUrl();
        fake_.reset();  // nothing listens there any more
        const HttpClient refused(BaseOptions{closed});
        // 0 means it failed as an HttpError without a response, since nothing accepted the
        // connection.
        QCOMPARE(failedStatus(refused.fetch(refused.newRequest("/fn"))), 0);

        // Without a base address a path is not an address: it never goes out.
        const HttpClient noBase;
        try {
            testing::awaitTask(noBase.fetch(noBase.newRequest("/fn")));
            QFAIL("a bare path was sent");
        } catch (const HttpError& error) {
            // BadRequest, not Connection: the request is turned down for its address before the
            // network is tried.
            QCOMPARE(error.type(), HttpError::Type::BadRequest);
            QVERIFY(!error.response());
        }
    }

    void copiesShareInterceptorsButKeepTheirBase() {
        fake_->script("/fn", FakeCloudFunctions::Answer::json({{"ok", true}}));
        const HttpClient original;
        const HttpClient copy = original.copyWith(fake_->baseUrl());
        // Added after the copy was made, and still used by it: the list is shared.
        auto recorder = std::make_shared<RecordingInterceptor>();
        // The client is const, but the list it hands out can still be changed, and the copy sees
        // the change.
        original.interceptors().append(recorder);

        testing::awaitTask(copy.fetch(copy.newRequest("/fn")));
        QCOMPARE(recorder->seen, QStringList({"request /fn", "response 200"}));
        // Giving the copy an address must not write it back into the original's options.
        QCOMPARE(original.options().baseUrl, QString());
        QCOMPARE(copy.interceptors().first(), recorder);
    }

    void errorDecisionsOfAnInterceptor_data() {
        QTest::addColumn<int>("decision");
        QTest::addColumn<bool>("secondSeesTheError");
        // Both pass on and reject leave the caller with the 404, so only the second interceptor
        // tells them apart. Resolve turns the failure into a 299 response, so fetch() returns
        // normally and failedStatus() gives -1.
        QTest::addColumn<int>("outcome");  // the failed status, or -1 when resolved
        QTest::newRow("pass on") << int(RecordingInterceptor::OnError::PassOn) << true << 404;
        QTest::newRow("reject") << int(RecordingInterceptor::OnError::Reject) << false << 404;
        QTest::newRow("resolve") << int(RecordingInterceptor::OnError::Resolve) << false << -1;
    }
    void errorDecisionsOfAnInterceptor() {
        QFETCH(int, decision);
        QFETCH(bool, secondSeesTheError);
        QFETCH(int, outcome);
        fake_->script("/fn", FakeCloudFunctions::Answer::withStatus(404));
        const HttpClient client(BaseOptions{fake_->baseUrl()});
        auto first = std::make_shared<RecordingInterceptor>();
        auto second = std::make_shared<RecordingInterceptor>();
        first->onErrorDecision = RecordingInterceptor::OnError(decision);
        // Order matters: the first decides about the error before the second can see it.
        client.interceptors() << first << second;

        QCOMPARE(failedStatus(client.fetch(client.newRequest("/fn"))), outcome);
        QCOMPARE(first->seen.last(), "error 404");
        QCOMPARE(second->seen.contains("error 404"), secondSeesTheError);
    }

    void queuedInterceptorTakesOneRequestAtATimeInOrder() {
        for (const char* path : {"/a", "/b", "/c"}) fake_->script(path, FakeCloudFunctions::Answer::json({}));
        const HttpClient client(BaseOptions{fake_->baseUrl()});
        auto gate = std::make_shared<GateInterceptor>();
        client.interceptors().append(gate);

        std::vector<QCoro::Task<HttpResponse>> calls;
        // The three calls are started without being awaited, so they compete for the interceptor
        // at the same time.
        for (const char* path : {"/a", "/b", "/c"}) calls.push_back(client.fetch(client.newRequest(path)));
        QTRY_COMPARE(gate->entered, QStringList({"/a"}));
        // A further turn of the event loop lets a wrongly admitted /b show itself before the list
        // is checked again.
        QCoreApplication::processEvents();
        QCOMPARE(gate->entered, QStringList({"/a"}));  // the others wait their turn

        // Once /a is let go, /b may enter, and only then does gate 1 exist. Opening gates out of
        // step would throw from at().
        gate->open(0);
        QTRY_COMPARE(gate->entered, QStringList({"/a", "/b"}));
        gate->open(1);
        QTRY_COMPARE(gate->entered, QStringList({"/a", "/b", "/c"}));
        gate->open(2);
        // Awaited only after the last gate is open, because a held call cannot finish while the
        // test waits for it.
        for (auto& call : calls) QCOMPARE(testing::awaitTask(std::move(call)).statusCode, 200);
    }

    // A call held past one of its limits is aborted and fails without an
    // answer, naming the address (never its query) and the limit, once the
    // limit has passed and well before the other. Like any failure without an
    // answer, it is not sent again.
    void callsEndAtTheirTimeLimits_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("repeatInterceptor");
        QTest::addColumn<QString>("message");  // %1: the address
        QTest::addColumn<int>("least");        // milliseconds
        // 1 for the silent server even with the repeat interceptor, which would show 2 if the call
        // were sent again. 0 for the full one, where no connection is made.
        QTest::addColumn<int>("connections");
        const int silent = int(StalledServer::Kind::Silent);
        const int full = int(StalledServer::Kind::Full);
        // Connected at once: the connect limit ends and the transfer limit runs out.
        QTest::newRow("never answered") << silent << false << "No answer from %1 within 1.5 s" << 1500 << 1;
        QTest::newRow("never answered, with the repeat interceptor")
            << silent << true << "No answer from %1 within 1.5 s" << 1500 << 1;
        QTest::newRow("never connected")
            << full << false << "Could not connect to %1 within 1 s" << 1000 << 0;
    }
    void callsEndAtTheirTimeLimits() {
        QFETCH(int, kind);
        QFETCH(bool, repeatInterceptor);
        QFETCH(QString, message);
        QFETCH(int, least);
        QFETCH(int, connections);
        const StalledServer server{StalledServer::Kind(kind)};
        BaseOptions options{server.baseUrl()};
        options.connectTimeout = 1000ms;
        // Kept apart from the connect limit so that the elapsed time and the message both show
        // which of the two ended the call.
        options.transferTimeout = 1500ms;
        const HttpClient client(options);
        if (repeatInterceptor)
            client.interceptors().append(std::make_shared<MustSendInterSeptor>(client, nullptr));
        HttpRequest request = client.newRequest("/fn", HttpMethod::post);
        request.body = QVariantMap{{"store_id", "s1"}};
        // The expected message is compared whole, so this value appearing in it would fail the
        // test.
        request.queryParameters.addQueryItem("key", "s3cret");

        QElapsedTimer clock;
        clock.start();
        try {
            // The wait is longer than either limit, so it is the client that ends the call, not
            // the helper.
            testing::awaitTask(client.fetch(request), 5s);
            QFAIL("the call succeeded");
        } catch (const HttpError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), message.arg(server.baseUrl() + "/fn"));
            QCOMPARE(error.type(), HttpError::Type::Connection);
            QVERIFY(!error.response());
        }
        // The measured time is printed on failure. The lower bound catches a call that gave up
        // early, and the upper one a limit that did not take effect.
        QVERIFY2(clock.elapsed() >= least, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(server.connections(), connections);
    }
};

// No GUI is needed, only the event loop of a QCoreApplication for sockets and timers.
QTEST_GUILESS_MAIN(HttpClientTest)
#include "tst_http_client.moc"
