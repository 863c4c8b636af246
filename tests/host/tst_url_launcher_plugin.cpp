/*
 * Checks the desktop launcher by what reaches a link catcher built for the https and mailto
 * schemes. One data-driven test asks canOpen about good and bad links and expects nothing to be
 * opened. The other opens a web page and a mail link in four launch modes and compares the caught
 * links with the originals. The launcher and the catcher are members shared by the tests, so init
 * empties the caught list before each data row runs.
 */
#include <QGuiApplication>
#include <QtTest>

#include "plugins/url_launcher/url_launcher_plugin_impl.h"
#include "tests/support/link_catcher.h"

using engine::LaunchMode;
// Test data travels through QVariant, which can carry the enum in a column and give it back to
// QFETCH once it is declared as a metatype.
Q_DECLARE_METATYPE(LaunchMode)

// The desktop's link opener: which links it offers to the system, and that
// what it hands over is the link as it is, whatever the mode.
class UrlLauncherPluginTest : public QObject {
    Q_OBJECT

    plugins::UrlLauncherPluginImpl launcher_;
    testing::LinkCatcher handler_{{"https", "mailto"}};

private slots:
    void init() { handler_.opened.clear(); }

    void onlyAWellFormedLinkWithASchemeIsOffered_data() {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("offered");
        QTest::newRow("web page") << QUrl("https://tavok.app/en#download") << true;
        QTest::newRow("mail") << QUrl("mailto:help@tavok.app?subject=Hi") << true;
        QTest::newRow("chat") << QUrl("https://wa.me/213770001122?text=https://x.test/1") << true;
        // This parses as a relative path, so the URL is valid and fails for its missing scheme
        // alone. The malformed row fails because the bracket of its IPv6 host is never closed.
        QTest::newRow("no scheme") << QUrl("just text") << false;
        QTest::newRow("empty") << QUrl() << false;
        QTest::newRow("malformed") << QUrl("http://[::1") << false;
    }
    void onlyAWellFormedLinkWithASchemeIsOffered() {
        QFETCH(QUrl, url);
        QFETCH(bool, offered);
        QCOMPARE(launcher_.canOpen(url), offered);
        // Asking must have no side effect, even for a link that could be opened.
        QVERIFY(handler_.opened.isEmpty());
    }

    void everyModeHandsTheLinkToTheSystem_data() {
        QTest::addColumn<LaunchMode>("mode");
        QTest::newRow("platform default") << LaunchMode::platformDefault;
        QTest::newRow("in-app web view") << LaunchMode::inAppWebView;
        QTest::newRow("external application") << LaunchMode::externalApplication;
        QTest::newRow("external, not a browser") << LaunchMode::externalNonBrowserApplication;
    }
    void everyModeHandsTheLinkToTheSystem() {
        QFETCH(LaunchMode, mode);
        const QUrl page("https://tavok.app/help?lang=ar&q=%D8%B7%D9%81%D8%A7%D9%8A%D8%A9");
        // %26 is an encoded ampersand. Decoded to a bare one, it would end the subject early and
        // change the mail, which the comparison below would catch.
        const QUrl mail("mailto:help@tavok.app?subject=Feu%20Stop%20%26%20co");
        QVERIFY(launcher_.open(page, mode));
        QVERIFY(launcher_.open(mail, mode));
        QCOMPARE(handler_.opened, (QList<QUrl>{page, mail}));
    }
};

int main(int argc, char** argv) {
    // Built first and so destroyed last: the launcher and the catcher live wholly within the
    // application's lifetime.
    QGuiApplication application(argc, argv);
    UrlLauncherPluginTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_url_launcher_plugin.moc"
