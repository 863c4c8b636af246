/*
 * Drives feedback reports from the floating button or a direct service call through to the issue
 * request that arrives at a loopback server. A report runs in a fixed order: the overlay opens
 * with a screenshot, submitting stores the picture, the issue is posted with the picture's link in
 * its body, and a toast tells the outcome. The routing fixture with its back end lives for the
 * whole run, while the issue server, settings, token and window are rebuilt around each test.
 * Because the service, the router and the settings are reached through static calls, init() and
 * cleanup() have to set and undo them in step. Later tests narrow down to single pieces: the
 * report text, key formatting and repository parsing.
 */
#include <httplib.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "../routing/app_router_window.h"
#include "../routing/routing_fixture.h"
#include "interceptors/web_service_settings.h"
#include "routing/routing_service.h"
#include "services/update/my_package_info.h"
#include "services/upload_file_stream.h"
#include "shared/feedback/feedback_canvas.h"
#include "shared/feedback/feedback_issue_error.h"
#include "shared/feedback/feedback_overlay.h"
#include "shared/feedback/feedback_service.h"
#include "shared/feedback/feedback_settings.h"
#include "shared/feedback/floating_feedback_button.h"
#include "shared/toasts/custom_banner.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "shared/window/app_overlay.h"
#include "tests/support/await_task.h"
#include "tests/support/desktop_share.h"
#include "tests/support/fake_web_server.h"
#include "tests/support/recording_url_launcher.h"
#include "utils/file_logger.h"

using testing::FakeAnswer;

// Lets a FakeAnswer travel inside a QVariant, which addColumn and QFETCH need for the "answer"
// column of the failure table.
Q_DECLARE_METATYPE(testing::FakeAnswer)

namespace {

// Has to agree with the repository that init() configures: owner "acme" and name "bugs" give this
// path, and answers are registered under it.
const QString kIssuesPath = QStringLiteral("/repos/acme/bugs/issues");
const QString kIssueUrl = QStringLiteral("https://github.com/acme/bugs/issues/7");

// Shaped like a real one: the vendor's prefix and 82 more characters.
QByteArray accessToken() {
    // The 22-character piece repeated four times gives 88 characters, cut to 82. With the
    // 11-character prefix the token is 93 long, distinctive enough to search for in logs, bodies
    // and labels.
    return "github_pat_" + QByteArray("11AZ0q9Rt_xK3mWv7bNc2L").repeated(4).left(82);
}

// Kept in a function-local static because the message handler is a plain function with no object
// to hold its lines. init() empties it, so a test reads its own output.
QStringList& debugLines() {
    static QStringList lines;
    return lines;
}
QtMessageHandler previousHandler = nullptr;
// Records the message and then hands it on, so installing this recorder does not silence the
// handler that was there before.
void recordDebugLine(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    debugLines() << message;
    if (previousHandler) previousHandler(type, context, message);
}

// What follows the picture part of every report made here.
QString reportTail(const QString& storagePath) {
    // The storage path must stay the last line, since the screenshot test recovers it by taking
    // whatever follows the final newline. The text also begins with a space, which callers have to
    // count when they join it to the picture part. All five values go in with one arg() call, so a
    // percent sign inside one of them is not taken for a placeholder.
    const MyPackageInfo package = MyPackageInfo::fromPlatform();
    return QStringLiteral(
               " ## Package\nlinux\nversion: %1\nbuildNumber: %2\n\n ## Device\nversion: %3\nsystemVersion: "
               "%4\n\n "
               "## Extra\n%5")
        .arg(package.version(), package.buildNumber(), QSysInfo::prettyProductName(),
             QSysInfo::kernelVersion(), storagePath);
}

}  // namespace

// Feedback reports from the window's overlay to the code-hosting service's
// issue interface, played by a loopback fake, with the screenshot in the
// temporary back end's real file storage.
class FeedbackServiceTest : public QObject {
    Q_OBJECT

    QTemporaryDir appData_;
    // Created once in initTestCase() and kept across tests; each init() only enters it again as a
    // user and store.
    std::unique_ptr<testing::RoutingFixture> fixture_;
    std::unique_ptr<testing::FakeWebServer> rest_;
    std::unique_ptr<QWidget> window_;
    // Both pointers belong to the current window's widgets. They are valid only while that window
    // lives, and each openWindow() call replaces them.
    FeedbackOverlay* feedback_ = nullptr;
    ToastHost* toasts_ = nullptr;
    std::unique_ptr<testing::RecordingUrlLauncher> links_;
    std::unique_ptr<testing::DesktopShare> share_;

    // The app's frame around the router at the location.
    void openWindow(const QString& location = QStringLiteral("/")) {
        // A test may call this again after init() to start at another location; the helper is
        // handed the old window along with the new location.
        window_ = testing::showAppRouter(window_, location, 800);
        // The exact size matters: the screenshot has three pixels per window pixel, so 800 by 600
        // becomes the 2400 by 1800 that the tests compare with.
        window_->resize(800, 600);
        // The floating button needs an AppOverlay in the window; without one, showFeedbackButton()
        // shows nothing.
        new AppOverlay(window_.get());
        toasts_ = ToastHost::install(window_.get());
        feedback_ = new FeedbackOverlay(window_.get());
    }

    QWidget* page() const { return RoutingService::router()->rootNavigator(); }

    void answerWith(const FakeAnswer& answer) { rest_->setAnswer(kIssuesPath, answer); }
    // Status 201 together with "html_url" is what makes the service count a report as sent; the
    // failure table varies exactly these two.
    static FakeAnswer created() {
        return FakeAnswer::json(QVariantMap{{"html_url", kIssueUrl}, {"number", 7}}, 201);
    }

    // Writes the text, draws a line across the screenshot's middle and submits.
    void submit(const QString& text) {
        // A failed check returns from this helper alone, so the calling test goes on and reports
        // its own failures after this one.
        QVERIFY(feedback_->isOpen());
        feedback_->textField()->setPlainText(text);
        FeedbackCanvas* canvas = feedback_->canvas();
        const QRectF picture = canvas->pictureRect();
        // The stroke starts and ends ten pixels inside the picture, so both the press and the
        // release land on it. Running at mid-height, it covers the picture's centre, the pixel
        // that the stored screenshot is later sampled at.
        const QPoint from = QPointF(picture.left() + 10, picture.center().y()).toPoint();
        const QPoint to = QPointF(picture.right() - 10, picture.center().y()).toPoint();
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas, picture.center().toPoint());
        QTest::mouseMove(canvas, to);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
        QTest::mouseClick(feedback_->submitButton(), Qt::LeftButton);
    }

    ToastCard* toastTitled(const QString& title) const {
        // The first card with the title decides the result. One that is no longer open counts as
        // absent even while its widget still exists, which lets a test wait for a toast to go
        // away.
        for (ToastCard* card : toasts_->cards())
            if (auto* label = qobject_cast<QLabel*>(card->title()); label && label->text() == title)
                return card->item()->isOpen() ? card : nullptr;
        return nullptr;
    }

    QVariantMap issueRequest(int index = 0) const {
        // The index runs over all requests the server recorded, whatever their path. Past the end
        // the result is an empty map, so a request that never came shows up as a failed comparison
        // instead of an out-of-range access.
        const QList<testing::RecordedRequest> requests = rest_->requests();
        return index < requests.size() ? requests.at(index).jsonBody().toMap() : QVariantMap();
    }

    QByteArray stored(const QString& link) const {
        const QString base = fixture_->backend->functions().baseUrl();
        // A link outside the back end's own address yields empty bytes, and so does a failed
        // connection or any status but 200. Callers compare the bytes or decode them as an image,
        // so each of these fails the test.
        if (!link.startsWith(base)) return {};
        httplib::Client client("127.0.0.1", fixture_->backend->functions().port());
        // The client already holds host and port, so the base address is cut off and just the rest
        // of the link is requested.
        const auto result = client.Get(link.mid(base.size()).toStdString());
        return result && result->status == 200 ? QByteArray::fromStdString(result->body) : QByteArray();
    }

private slots:
    void initTestCase() {
        QVERIFY(appData_.isValid());
        // Set before the logger and the fixture start, so that anything they read from this
        // variable points into the temporary directory.
        qputenv("APPDATA", appData_.path().toUtf8());
        FileLogger::init();
        // Installed after the logger's init(): if that sets a handler of its own, it becomes
        // previousHandler and still receives every message.
        previousHandler = qInstallMessageHandler(recordDebugLine);
        fixture_ = std::make_unique<testing::RoutingFixture>();
    }

    void cleanupTestCase() {
        // The window and the router go before the fixture, so no page outlives the back end it was
        // shown with.
        window_.reset();
        RoutingService::reset();
        fixture_.reset();
        qInstallMessageHandler(previousHandler);
    }

    void init() {
        QVERIFY(fixture_->enter("owner", "s1"));
        // The server has to exist before the settings are written, because its address is one of
        // them.
        rest_ = std::make_unique<testing::FakeWebServer>();
        // The repository is given with its ".git" ending, so every request also depends on that
        // ending being dropped to reach kIssuesPath. The phone number keeps its plus sign and
        // spaces, which the chat link must lose. Location lookup and map tiles point at the local
        // machine to keep the tests off the network.
        WebServiceSettings::setValues(
            QMap<QString, QString>{{"feedback/apiBase", rest_->url().toString()},
                                   {"feedback/repository", "https://github.com/acme/bugs.git"},
                                   {"support/whatsapp", "+213 770 00 11 22"},
                                   {"services/ipGeolocation", "http://127.0.0.1:9/"},
                                   {"services/mapTiles", "http://127.0.0.1:9/{z}/{x}/{y}.png"}});
        qputenv(FeedbackSettings::kTokenVariable, accessToken());
        links_ = std::make_unique<testing::RecordingUrlLauncher>();
        share_ = std::make_unique<testing::DesktopShare>();
        // Cleared after signing in and before the window opens, so lines from the previous test or
        // from entering the fixture are not searched.
        debugLines().clear();
        openWindow();
    }

    void cleanup() {
        // Goes first, while the overlay that holds the button still exists. The service keeps the
        // button and its shown flag in static state, which would otherwise carry over into the
        // next test.
        FeedbackService::hideFloatingButtonOverlay();
        CustomBanner::dismissAll();
        window_.reset();
        RoutingService::reset();
        rest_.reset();
        // Settings and token outlive the window and the server, so they are withdrawn explicitly;
        // otherwise the next test would begin with an address whose server is gone.
        WebServiceSettings::setValues(std::nullopt);
        qunsetenv(FeedbackSettings::kTokenVariable);
        share_.reset();
        links_.reset();
    }

    // Follows one report all the way: press, drawing, upload, issue request, stored picture, toast
    // and chat link.
    void aReportFromTheButtonFilesTheMarkedUpScreenshot() {
        answerWith(created());
        FeedbackService::showFeedbackButton(page());
        QTest::mouseClick(FeedbackService::buttonEntry(), Qt::LeftButton);
        // The button holds a single press back until a double press is ruled out, so the overlay
        // opens some time after the click.
        QTRY_VERIFY(feedback_->isOpen());
        // The whole window, at three pixels per pixel.
        QCOMPARE(feedback_->canvas()->screenshot().size(), QSize(2400, 1800));
        submit(QStringLiteral("The total is wrong"));
        // The overlay closes on submit itself, without waiting for the upload or the issue
        // request.
        QVERIFY(!feedback_->isOpen());

        // The full-size screenshot is encoded and uploaded before the issue is posted, so this
        // waits up to ten seconds instead of the usual five.
        QTRY_COMPARE_WITH_TIMEOUT(rest_->requestCount(kIssuesPath), 1, 10000);
        const testing::RecordedRequest request = rest_->requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.headers.value("authorization"), "token " + accessToken());
        // GitHub's interface turns away requests that carry no user agent.
        QVERIFY(!request.headers.value("user-agent").isEmpty());
        QVERIFY(request.headers.value("content-type").startsWith("application/json"));

        const QVariantMap issue = issueRequest();
        QCOMPARE(issue.value("title").toString(), QStringLiteral("[FEEDBACK] The total is wrong"));
        const QString uid = fixture_->uids.value("owner");
        // The order is fixed: the constant label, the user's id, the store, then the label for the
        // current page.
        QCOMPARE(issue.value("labels").toStringList(), (QStringList{"feedback", uid, "s1", ""}));

        const QString body = issue.value("body").toString();
        // The first group captures the picture's link and the second everything after it. The dot
        // has to match newlines, because that remainder spans many lines.
        const QRegularExpression shape(
            QStringLiteral("^The total is wrong \n\n <img src=\"([^\"]+)\" width=\"300\" />\n\n (.*)$"),
            QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch parts = shape.match(body);
        QVERIFY2(parts.hasMatch(), qPrintable(body));
        const QString path = body.section(QLatin1Char('\n'), -1);
        // The path runs feedback, store, user, then a timestamp with three or six fractional
        // digits, so both 05.123 and 05.123456 are accepted as seconds.
        QVERIFY2(QRegularExpression(
                     QStringLiteral(
                         "^feedback/s1/%1/\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?\\.png$")
                         .arg(uid))
                     .match(path)
                     .hasMatch(),
                 qPrintable(path));
        // The pattern consumed the space in front of the second group, so it is put back before
        // comparing with the tail, which starts with one.
        QCOMPARE(QLatin1Char(' ') + parts.captured(2), reportTail(path));

        // The link is the stored screenshot's, with the line drawn over it.
        const QString link = parts.captured(1);
        QCOMPARE(link, testing::awaitTask(UploadFileStream::_storage().ref(path).getDownloadURL()));
        const QImage picture = QImage::fromData(stored(link), "PNG");
        QCOMPARE(picture.size(), QSize(2400, 1800));
        // The centre of a 2400 by 1800 picture is (1200, 900), where submit() drew its line.
        // Finding the pen colour there shows that the markup was merged into the upload at the
        // right scale.
        QCOMPARE(picture.pixelColor(1200, 900), QColor(0xD32F2F));

        // The success toast offers the issue to the developer.
        ToastCard* toast = nullptr;
        QTRY_VERIFY((toast = toastTitled(QStringLiteral("Feedback sent successfully"))) != nullptr);
        QCOMPARE(toast->description()->text(), QStringLiteral("We will fix your issue as soon as possible"));
        // In place of the toast's close button.
        auto* send = toast->findChild<QPushButton*>(QStringLiteral("toastCloseButton"));
        QVERIFY(send);
        QCOMPARE(send->text(), QStringLiteral("Send to developer"));
        send->click();
        // The configured number appears as bare digits, and the issue's address follows as the
        // message text. The same string goes to the clipboard at once and to the launcher a little
        // later, hence the wait on the second.
        const QString chat = QStringLiteral("https://wa.me/213770001122?text=") + kIssueUrl;
        QCOMPARE(QGuiApplication::clipboard()->text(), chat);
        QTRY_COMPARE(links_->urls(), QList<QUrl>{QUrl(chat)});
        QTRY_VERIFY(!toastTitled(QStringLiteral("Feedback sent successfully")));
    }

    void theCurrentPageNamesTheLastLabel_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("label");
        QTest::newRow("home") << "/"
                              << "";
        QTest::newRow("orders") << "/orders"
                                << "orders";
        QTest::newRow("clients") << "/clients"
                                 << "clients";
    }

    void theCurrentPageNamesTheLastLabel() {
        QFETCH(QString, location);
        QFETCH(QString, label);
        openWindow(location);
        // The label is taken from the router's location, so the navigation must have finished
        // before the report is made.
        QTRY_COMPARE(RoutingService::router()->currentLocation().path(), location);
        answerWith(created());
        // The overlay is already open when show() returns; the task itself finishes only after
        // submit() and yields the issue's address.
        auto report = FeedbackService::show(page());
        submit(QStringLiteral("labels"));
        QCOMPARE(testing::awaitTask(std::move(report)), std::optional(kIssueUrl));
        QCOMPARE(issueRequest().value("labels").toStringList(),
                 (QStringList{"feedback", fixture_->uids.value("owner"), "s1", label}));
    }

    // Only a created issue with its address counts as sent.
    void anythingButACreatedIssueFails_data() {
        QTest::addColumn<FakeAnswer>("answer");
        // Holds a fragment of the server's reply that must turn up in the debug output, whether
        // the reply was JSON, plain text or HTML.
        QTest::addColumn<QByteArray>("logged");
        QTest::newRow("rejected token") << FakeAnswer::json(QVariantMap{{"message", "Bad credentials"}}, 401)
                                        << QByteArray("Bad credentials");
        QTest::newRow("unknown repository")
            << FakeAnswer::json(QVariantMap{{"message", "Not Found"}}, 404) << QByteArray("Not Found");
        QTest::newRow("bad request") << FakeAnswer::json(QVariantMap{{"message", "Problems parsing JSON"}},
                                                         400)
                                     << QByteArray("Problems parsing JSON");
        QTest::newRow("server error")
            << FakeAnswer::text("upstream broke", 500) << QByteArray("upstream broke");
        QTest::newRow("unreadable 201")
            << FakeAnswer::text("<html>created</html>", 201) << QByteArray("<html>created</html>");
        // The key with its quotes is looked for, which shows that the raw reply is logged and not
        // just a message field taken from it.
        QTest::newRow("201 without address")
            << FakeAnswer::json(QVariantMap{{"number", 7}}, 201) << QByteArray("\"number\"");
        QTest::newRow("200 is no creation")
            << FakeAnswer::json(QVariantMap{{"html_url", kIssueUrl}}, 200) << QByteArray(kIssueUrl.toUtf8());
    }

    void anythingButACreatedIssueFails() {
        QFETCH(FakeAnswer, answer);
        QFETCH(QByteArray, logged);
        answerWith(answer);
        auto report = FeedbackService::show(page());
        submit(QStringLiteral("It crashed"));
        // The failure reaches whoever awaits the task as well as the user. The toast is already up
        // when the exception arrives, so the next check does not wait.
        QVERIFY_THROWS_EXCEPTION(FeedbackIssueError, testing::awaitTask(std::move(report)));
        ToastCard* toast = toastTitled(QStringLiteral("Feedback failed"));
        QVERIFY(toast);
        QCOMPARE(toast->description()->text(),
                 QStringLiteral("Try again pls there was an issue sending your feedback"));
        QVERIFY(!toastTitled(QStringLiteral("Feedback sent successfully")));
        // The service's own words reach the debug output.
        QVERIFY(debugLines().join('\n').contains(QString::fromUtf8(logged)));
    }

    void theTokenTravelsOnlyInTheAuthorizationHeader() {
        // Queued answers are used in order: the first press gets the 201 and the second the 401,
        // so one run covers both the success and the failure path.
        rest_->queueAnswer(kIssuesPath, created());
        rest_->queueAnswer(kIssuesPath, FakeAnswer::json(QVariantMap{{"message", "Bad credentials"}}, 401));
        // Pressed twice: a report that is filed, then one that is refused,
        // whose failure nobody awaits and the error guard logs.
        FeedbackService::showFeedbackButton(page());
        for (int press = 0; press < 2; ++press) {
            QTest::mouseClick(FeedbackService::buttonEntry(), Qt::LeftButton);
            QTRY_VERIFY(feedback_->isOpen());
            submit(QStringLiteral("press %1").arg(press));
            // Waiting for each request before the next press keeps the two reports from
            // overlapping and ties each to its queued answer.
            QTRY_COMPARE_WITH_TIMEOUT(rest_->requestCount(kIssuesPath), press + 1, 10000);
        }
        QTRY_VERIFY(toastTitled(QStringLiteral("Feedback failed")));

        const QByteArray token = accessToken();
        for (const testing::RecordedRequest& request : rest_->requests()) {
            QCOMPARE(request.headers.value("authorization"), "token " + token);
            QVERIFY(!request.body.contains(token));
            QVERIFY(!request.path.contains(QString::fromUtf8(token)));
            // Header names are compared in lower case, the form in which the recorded requests are
            // looked up throughout.
            for (auto header = request.headers.cbegin(); header != request.headers.cend(); ++header)
                if (header.key() != "authorization") QVERIFY(!header.value().contains(token));
        }
        // Guards the next check: with nothing recorded, the search for the token would pass
        // without proving anything.
        QVERIFY(!debugLines().isEmpty());
        QVERIFY(!debugLines().join('\n').contains(QString::fromUtf8(token)));
        QFile log(*FileLogger::path());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(!log.readAll().contains(token));
        // Not shown either.
        for (const QLabel* label : window_->findChildren<QLabel*>()) QVERIFY(!label->text().contains(token));
    }

    // What the report says for a text, with or without its screenshot stored.
    void theReportNamesTitleTextAndPicture_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("storable");
        QTest::addColumn<QString>("title");
        // The change of letter at position 100 shows where the title is cut: it keeps the hundred
        // a's and no b, while the body still carries all 250 characters.
        const QString longText = QString(100, QLatin1Char('a')) + QString(150, QLatin1Char('b'));
        QTest::newRow("250 characters") << longText << true << "[FEEDBACK] " + QString(100, QLatin1Char('a'));
        QTest::newRow("empty") << QString() << true << QStringLiteral("[FEEDBACK] ");
        QTest::newRow("arabic") << QStringLiteral("المجموع خاطئ") << true
                                << QStringLiteral("[FEEDBACK] المجموع خاطئ");
        QTest::newRow("screenshot not stored")
            << QStringLiteral("no picture") << false << QStringLiteral("[FEEDBACK] no picture");
    }

    void theReportNamesTitleTextAndPicture() {
        QFETCH(QString, text);
        QFETCH(bool, storable);
        QFETCH(QString, title);
        answerWith(created());
        const QString uid = fixture_->uids.value("owner");
        // A fixed path makes the expected body predictable. It is passed separately from the
        // storage reference, so the report names it even when the upload goes elsewhere and fails.
        const QString path = QStringLiteral("feedback/s1/%1/2026-12-16T09:30:05.123.png").arg(uid);
        // A path the storage refuses makes the upload fail.
        const StorageReference reference =
            UploadFileStream::_storage().ref(storable ? path : QStringLiteral("feedback/../x.png"));
        QImage screenshot(30, 20, QImage::Format_ARGB32);
        screenshot.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        screenshot.save(&buffer, "PNG");

        // Calls the service below the overlay, with ready-made labels and picture bytes, so the
        // result depends on the arguments alone.
        const QString issueUrl = testing::awaitTask(
            FeedbackService::uploadReport(path, text, reference, {"feedback", "u", "s1", "orders"}, png));
        QCOMPARE(issueUrl, kIssueUrl);
        const QVariantMap issue = issueRequest();
        QCOMPARE(issue.value("title").toString(), title);
        // A failed upload does not stop the report: the issue is still filed, with these words
        // where the picture would be.
        QString picture = QStringLiteral("no image attached");
        if (storable) {
            const QString link = testing::awaitTask(reference.getDownloadURL());
            QCOMPARE(stored(link), png);
            picture = QStringLiteral("<img src=\"%1\" width=\"300\" />\n\n").arg(link);
        }
        // The picture part brings its own blank line while the substitute words do not, so "no
        // image attached" is followed directly by the tail's leading space.
        QCOMPARE(issue.value("body").toString(), text + " \n\n " + picture + reportTail(path));
    }

    void withoutATokenNothingOpensOrIsSent() {
        qunsetenv(FeedbackSettings::kTokenVariable);
        // The task ends normally with no value instead of throwing, and the toast is the only sign
        // for the user.
        const std::optional<QString> issue = testing::awaitTask(FeedbackService::show(page()));
        QVERIFY(!issue);
        QVERIFY(toastTitled(QStringLiteral("Feedback is not configured")));
        QVERIFY(!feedback_->isOpen());
        QCOMPARE(rest_->requestCount(), 0);
    }

    void withoutAUserOrAStoreThePressFails_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("store");
        QTest::newRow("signed out") << QString() << QString();
        QTest::newRow("no store chosen") << QStringLiteral("owner") << QString();
    }

    void withoutAUserOrAStoreThePressFails() {
        QFETCH(QString, who);
        QFETCH(QString, store);
        QVERIFY(fixture_->enter(who, store));
        // Unlike a lost token, an absent user or store makes the task throw, before the overlay
        // opens or anything is sent.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, testing::awaitTask(FeedbackService::show(page())));
        QVERIFY(!feedback_->isOpen());
        QCOMPARE(rest_->requestCount(), 0);
    }

    void closingTheOverlaySendsNothing() {
        answerWith(created());
        auto report = FeedbackService::show(page());
        QVERIFY(feedback_->isOpen());
        feedback_->textField()->setPlainText(QStringLiteral("never mind"));
        feedback_->closeButton()->click();
        // Closing counts as a normal end with no value, so neither a success nor a failure toast
        // appears.
        QVERIFY(!testing::awaitTask(std::move(report)));
        QVERIFY(!feedback_->isOpen());
        QCOMPARE(rest_->requestCount(), 0);
        QVERIFY(toasts_->cards().isEmpty());
        // Opened again, it starts clean.
        auto again = FeedbackService::show(page());
        QVERIFY(feedback_->textField()->toPlainText().isEmpty());
        QVERIFY(feedback_->canvas()->strokes().isEmpty());
        // Escape ends the second report just as the close button ended the first; awaiting it lets
        // the task finish before cleanup() removes the window.
        QTest::keyClick(feedback_, Qt::Key_Escape);
        QVERIFY(!testing::awaitTask(std::move(again)));
    }

    void theTokenIsNeverSentInClear() {
        WebServiceSettings::setValues(QMap<QString, QString>{{"feedback/apiBase", "http://api.example.com"}});
        QVERIFY_THROWS_EXCEPTION(FeedbackIssueError, testing::awaitTask(FeedbackService::createIssue(
                                                         "body", {"feedback"}, "title")));
    }

    void formatKeysListsTheGivenKeysInOrder_data() {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("text");
        // QVariantMap sorts its keys, so buildNumber comes before version here. The row that asks
        // for version first therefore proves that the order comes from the key list and not from
        // the map.
        const QVariantMap package{{"version", "1.2.0"}, {"buildNumber", 12}, {"installerStore", QVariant()}};
        QTest::newRow("present keys in the keys' order")
            << package << QStringList{"buildNumber", "version"} << "buildNumber: 12\nversion: 1.2.0";
        QTest::newRow("absent and empty values skipped")
            << package << QStringList{"version", "installerStore", "model", "buildNumber"}
            << "version: 1.2.0\nbuildNumber: 12";
        QTest::newRow("booleans as text") << QVariantMap{{"isPhysicalDevice", true}}
                                          << QStringList{"isPhysicalDevice"} << "isPhysicalDevice: true";
        QTest::newRow("nothing listed") << QVariantMap() << QStringList{"model", "brand"} << "";
    }

    void formatKeysListsTheGivenKeysInOrder() {
        QFETCH(QVariantMap, map);
        QFETCH(QStringList, keys);
        QFETCH(QString, text);
        // Lines are joined by newlines with none at the end, and a skipped key leaves no blank
        // line behind.
        QCOMPARE(FeedbackService::formatKeys(map, keys), text);
    }

    void theRepositoryIsReadFromItsAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("name");
        QTest::newRow("git address") << "https://github.com/acme/bugs.git"
                                     << "acme"
                                     << "bugs";
        QTest::newRow("plain") << "https://github.com/acme/bugs"
                               << "acme"
                               << "bugs";
        // Everything from the first dot on is dropped, not just the ".git" ending, so
        // "bugs.v2.git" becomes "bugs".
        QTest::newRow("name up to its first dot") << "https://github.com/acme/bugs.v2.git"
                                                  << "acme"
                                                  << "bugs";
        QTest::newRow("trailing slash") << "https://github.com/acme/bugs/"
                                        << "acme"
                                        << "bugs";
        QTest::newRow("one segment") << "https://github.com/acme"
                                     << ""
                                     << "";
    }

    void theRepositoryIsReadFromItsAddress() {
        QFETCH(QString, address);
        QFETCH(QString, owner);
        QFETCH(QString, name);
        const auto repository = FeedbackSettings::parseRepository(address);
        // An empty owner column marks an address that must give no repository at all; the early
        // return below then keeps the empty optional from being dereferenced.
        QCOMPARE(repository.has_value(), !owner.isEmpty());
        if (!repository) return;
        QCOMPARE(repository->owner, owner);
        QCOMPARE(repository->name, name);
    }
};

QTEST_MAIN(FeedbackServiceTest)
#include "tst_feedback_service.moc"
