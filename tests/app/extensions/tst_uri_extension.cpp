/*
 * Checks how links are recognised as the app's own, shortened to in-app routes, read for store
 * invites and handed to the platform for opening. The web domain comes from an environment
 * variable set once at the start. The parsing tests work on plain URLs, while the launch tests
 * first install a recording launcher with chosen answers and then look at what it was asked to
 * open. That launcher is removed after every test row, so the last test runs with none.
 */
#include <QtTest>

#include "services/uri_extension.h"
#include "tests/support/await_task.h"
#include "tests/support/recording_url_launcher.h"
#include "utils/url_opener.h"

using Invites = std::optional<QMap<QString, Role>>;
Q_DECLARE_METATYPE(Invites)

namespace {

QUrl withInvite(const QString& json) {
    QUrl url("https://play.google.com/store/apps/details");
    QUrlQuery query;
    query.addQueryItem("id", "app.tavok");
    // The JSON is percent-encoded first, because characters such as & or + would otherwise be read
    // as part of the query syntax.
    query.addQueryItem("invite", QString::fromUtf8(QUrl::toPercentEncoding(json)));
    url.setQuery(query);
    return url;
}

}  // namespace

class UriExtensionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::RecordingUrlLauncher> launcher_;

    // The returned list belongs to launcher_ and stays valid until cleanup or the next install, so
    // callers keep a reference and read it after the launch.
    QList<testing::UrlRecorder::Opened>& installPlatform(bool canOpen, bool opens) {
        launcher_ = std::make_unique<testing::RecordingUrlLauncher>();
        launcher_->canOpenAnswer = canOpen;
        launcher_->openAnswer = opens;
        return launcher_->opened;
    }

private slots:
    // The capital in the domain is deliberate test data: QUrl lower-cases hosts, so the match must
    // ignore case.
    void initTestCase() { qputenv("TAVOK_WEB_DOMAIN", "Tavok.app"); }
    // QTest calls this after each data row as well as after each plain test.
    void cleanup() { launcher_.reset(); }

    void mainDomainIsTheDomainOrASubDomain_data() {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("own");
        QTest::newRow("the domain") << QUrl("https://tavok.app/orders") << true;
        QTest::newRow("upper-case host") << QUrl("https://TAVOK.APP/") << true;
        QTest::newRow("sub-domain") << QUrl("https://www.tavok.app/x") << true;
        // The domain has to end the host. The next row also needs a dot before it: "nottavok.app"
        // ends in the same letters but is another host.
        QTest::newRow("domain inside another host") << QUrl("https://tavok.app.evil.com/x") << false;
        QTest::newRow("domain as a suffix of a word") << QUrl("https://nottavok.app/x") << false;
        QTest::newRow("other host") << QUrl("https://example.com/tavok.app") << false;
        QTest::newRow("no host") << QUrl("/orders/42") << false;
    }
    void mainDomainIsTheDomainOrASubDomain() {
        QFETCH(QUrl, url);
        QFETCH(bool, own);
        QCOMPARE(UriExtension::mainDomain(url), own);
    }

    void appParsing_data() {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("parsed");
        // For the app's own domain the scheme and host are dropped along with the language, which
        // leaves a route.
        QTest::newRow("language segment dropped") << QUrl("https://tavok.app/ar/orders/42") << "/orders/42";
        QTest::newRow("only a language") << QUrl("https://tavok.app/fr") << "/";
        QTest::newRow("no path") << QUrl("https://tavok.app") << "/";
        QTest::newRow("language anywhere") << QUrl("https://tavok.app/orders/en/42/fr") << "/orders/42";
        // The user part survives although scheme, host and port go, which is why the result starts
        // with "//me@". The encoded blank in the query stays encoded.
        QTest::newRow("query, fragment and user kept")
            << QUrl("https://me@tavok.app:8443/en/orders?id=7&x=a%20b#top")
            << "//me@/orders?id=7&x=a%20b#top";
        QTest::newRow("other host keeps scheme and host")
            << QUrl("https://example.com/ar/orders/42?id=7") << "https://example.com/orders/42?id=7";
        // In this link "orders" is the host, not a path segment; only "ar" in the path is removed.
        QTest::newRow("own link protocol kept") << QUrl("tavok://orders/ar/42") << "tavok://orders/42";
        QTest::newRow("relative path made absolute") << QUrl("orders/42") << "/orders/42";
        // Decoding before splitting would turn a%2Fb into two segments and change the route.
        QTest::newRow("encoded slash stays in its segment")
            << QUrl("https://tavok.app/ar/clients/a%2Fb") << "/clients/a%2Fb";
        // "arabic" and "en-x" merely begin with language codes and must be kept.
        QTest::newRow("language code only as a whole segment")
            << QUrl("https://tavok.app/arabic/en-x") << "/arabic/en-x";
    }
    void appParsing() {
        QFETCH(QUrl, url);
        QFETCH(QString, parsed);
        // The fully encoded form makes a lost or doubled escape visible in the comparison.
        QCOMPARE(UriExtension::appParsing(url).toString(QUrl::FullyEncoded), parsed);
    }

    void storeInvite_data() {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<Invites>("invites");
        QTest::newRow("role name in any case") << withInvite(R"({"store1": "Manager"})")
                                               << Invites(QMap<QString, Role>{{"store1", Role::manager}});
        QTest::newRow("several stores, blanks around")
            << withInvite(R"(  {"a": "owner", "b": "CLIENT"}  )")
            << Invites(QMap<QString, Role>{{"a", Role::owner}, {"b", Role::client}});
        // The + stands for a blank here, so the value reads {"s": "employee"}; left as a plus, it
        // would not be valid JSON.
        QTest::newRow("form-encoded blanks") << QUrl(R"(https://x.org/?invite=%7B%22s%22:+%22employee%22%7D)")
                                             << Invites(QMap<QString, Role>{{"s", Role::employee}});
        QTest::newRow("no invite") << QUrl("https://x.org/?id=1") << Invites();
        QTest::newRow("empty invite") << withInvite("   ") << Invites();
        QTest::newRow("not JSON") << withInvite("store1=manager") << Invites();
        QTest::newRow("not an object") << withInvite(R"(["manager"])") << Invites();
        // An object without stores counts as no invite, not as an empty map.
        QTest::newRow("empty object") << withInvite("{}") << Invites();
        QTest::newRow("value not a text") << withInvite(R"({"s": 3})") << Invites();
        // One unknown role rejects the whole invite, even though "t" has a valid one.
        QTest::newRow("no such role") << withInvite(R"({"s": "boss", "t": "owner"})") << Invites();
    }
    void storeInvite() {
        QFETCH(QUrl, url);
        QFETCH(Invites, invites);
        QCOMPARE(UriExtension::storeInvite(url), invites);
    }

    void safeLaunchUrlOpensOnlyWhatThePlatformCanOpen_data() {
        QTest::addColumn<bool>("canOpen");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("openCalls");
        QTest::newRow("opened") << true << true << true << 1;
        QTest::newRow("platform refused") << true << false << false << 1;
        // The launcher would open the link if asked, so the 0 calls show that the first answer
        // alone stops it.
        QTest::newRow("cannot open: nothing tried") << false << true << false << 0;
    }
    void safeLaunchUrlOpensOnlyWhatThePlatformCanOpen() {
        QFETCH(bool, canOpen);
        QFETCH(bool, opens);
        QFETCH(bool, result);
        QFETCH(int, openCalls);
        const auto& opened = installPlatform(canOpen, opens);
        const QUrl url("https://tavok.app/help");
        QCOMPARE(testing::awaitTask(UriExtension::safeLaunchUrl(url, LaunchMode::externalApplication)),
                 result);
        QCOMPARE(opened.size(), openCalls);
        // The list is empty when nothing was tried, so its first entry may be read only after this
        // check.
        if (openCalls) {
            QCOMPARE(opened[0].url, url);
            QCOMPARE(opened[0].mode, LaunchMode::externalApplication);
        }
    }

    void launchUrlAlwaysAsks() {
        // The platform says it cannot open the link, yet launchUrl still passes it on and reports
        // success. Without a mode given, platformDefault is used.
        const auto& opened = installPlatform(false, true);
        QVERIFY(testing::awaitTask(UriExtension::launchUrl(QUrl("mailto:help@tavok.app"))));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].mode, LaunchMode::platformDefault);
    }

    // A program without its host has no link opener: nothing opens, and
    // nothing fails either.
    void withoutALinkOpenerNothingOpens() {
        const QUrl url("https://tavok.app/help");
        // launcher_ is empty at this point because cleanup has reset it after the earlier tests.
        QVERIFY(!UrlOpener::canOpen(url));
        QVERIFY(!UrlOpener::open(url, LaunchMode::platformDefault));
        QVERIFY(!testing::awaitTask(UriExtension::safeLaunchUrl(url)));
        QVERIFY(!testing::awaitTask(UriExtension::launchUrl(url)));
    }
};

QTEST_GUILESS_MAIN(UriExtensionTest)
#include "tst_uri_extension.moc"
