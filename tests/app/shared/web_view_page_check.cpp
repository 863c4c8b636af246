// The web page over the real browser engine, loaded from the library beside
// the logic's, against pages served on loopback. Not a tst_ file: it runs
// with its own environment and outside the sanitizer pass (see CMakeLists).
#include <httplib.h>

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <atomic>
#include <thread>

#include "engine/web_content.h"
#include "plugins/url_launcher/url_launcher_plugin_impl.h"
#include "routing/router_state.h"
#include "shared/line_progress_indicator.h"
#include "shared/share_dialog.h"
#include "shared/web_view_page.h"
#include "tests/support/desktop_share.h"
#include "tests/support/link_catcher.h"

class WebViewPageCheck : public QObject {
    Q_OBJECT

    httplib::Server server;
    std::thread serving;
    int port = 0;
    std::atomic<int> pageHits{0};
    // The system's browser.
    testing::LinkCatcher browser{{"http", "https"}};
    // The desktop's own link opener and share plugin, their links caught above.
    testing::InstalledPlugin<&PlatformPlugins::Set::urlLauncher, plugins::UrlLauncherPluginImpl> launcher;
    testing::DesktopShare share;

    QString local(const QString& path) const { return QString("http://localhost:%1%2").arg(port).arg(path); }

    static RouterState stateFor(const QString& url, const QVariant& extra = {}) {
        RouterState state;
        QUrlQuery query;
        query.addQueryItem("url", url);
        query.addQueryItem("title", "From the link");
        state.uri = QUrl("/webview");
        state.uri.setQuery(query);
        state.extra = extra;
        return state;
    }

private slots:
    void initTestCase() {
        server.Get("/page", [this](const httplib::Request&, httplib::Response& response) {
            ++pageHits;
            response.set_content("<html><head><title>Page</title></head><body>Extinguishers</body></html>",
                                 "text/html");
        });
        server.Get("/leaving", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(QString("<html><body><script>location.href='http://127.0.0.1:%1/page';"
                                         "</script></body></html>")
                                     .arg(port)
                                     .toStdString(),
                                 "text/html");
        });
        port = server.bind_to_any_port("127.0.0.1");
        QVERIFY(port > 0);
        serving = std::thread([this] { server.listen_after_bind(); });
    }
    void cleanupTestCase() {
        server.stop();
        serving.join();
    }
    void init() { browser.opened.clear(); }

    void theTitleComesFromTheExtraMapBeforeTheLink_data() {
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<QString>("title");
        QTest::newRow("extra map") << QVariant(QVariantMap{{"title", "From the map"}}) << "From the map";
        QTest::newRow("map without a title") << QVariant(QVariantMap{{"other", 1}}) << "From the link";
        QTest::newRow("no extra") << QVariant() << "From the link";
    }
    void theTitleComesFromTheExtraMapBeforeTheLink() {
        QFETCH(QVariant, extra);
        QFETCH(QString, title);
        // A link elsewhere: the view is never made, so this needs no browser engine.
        WebViewPage page(stateFor("https://elsewhere.example/a", extra), "key");
        QCOMPARE(page.title(), title);
    }

    void aPageOfTheSiteLoadsAndTheLineFadesOut() {
        WebViewPage page(stateFor(local("/page")), "key");
        page.resize(800, 600);
        page.show();
        QVERIFY(page.content());
        QTRY_COMPARE_WITH_TIMEOUT(page.progressIndicator()->percent(), 100, 20000);
        QCOMPARE(pageHits.load(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(page.progressIndicator()->opacity(), 0.0, 2000);
        QCOMPARE(page.currentUrl(), QUrl(local("/page")));
        QVERIFY(browser.opened.isEmpty());

        page.reload();
        QTRY_COMPARE_WITH_TIMEOUT(pageHits.load(), 2, 20000);

        // Sharing offers the page's link in the share dialog.
        page.share();
        QPointer<ShareDialog> dialog = page.findChild<ShareDialog*>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        dialog->copyButton()->click();
        QCOMPARE(QApplication::clipboard()->text(), local("/page"));
        dialog->closeButton()->click();
        QTRY_VERIFY(!dialog);
    }

    void linksElsewhereGoToTheBrowser() {
        // At the start: nothing loads here.
        WebViewPage outside(stateFor("https://elsewhere.example/a"), "key");
        QVERIFY(!outside.content());
        QTRY_COMPARE(browser.opened, QList<QUrl>{QUrl("https://elsewhere.example/a")});

        // From a page of the site: the view stays where it was.
        browser.opened.clear();
        const int hits = pageHits.load();
        WebViewPage page(stateFor(local("/leaving")), "key");
        page.resize(800, 600);
        page.show();
        const QUrl away(QString("http://127.0.0.1:%1/page").arg(port));
        QTRY_COMPARE_WITH_TIMEOUT(browser.opened, QList<QUrl>{away}, 20000);
        QCOMPARE(page.currentUrl(), QUrl(local("/leaving")));
        QCOMPARE(pageHits.load(), hits);
    }
};

int main(int argc, char** argv) {
    // As the program does: the browser engine shares the graphics contexts,
    // and the product's domain is this machine.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("TAVOK_WEB_DOMAIN", "localhost");
    QApplication app(argc, argv);
    WebViewPageCheck check;
    return QTest::qExec(&check, argc, argv);
}
#include "web_view_page_check.moc"
