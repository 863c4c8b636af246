/*
 * Clicks the help page's tiles and switch in a shown window and checks the links that reach a
 * recording launcher, so no browser or mail program is opened. One routing fixture serves all
 * cases, while the window, page, overlay and launcher are made afresh for each. Most cases go
 * through tapTile, which brings a tile into view before clicking it, and then compare the recorded
 * links. The language and the floating feedback button live outside the window, so cleanup undoes
 * both.
 */
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include "../../routing/routing_fixture.h"
#include "pages/auth/widgets/auth_card.h"
#include "pages/auth/widgets/legal_links.h"
#include "pages/auth/widgets/staggered_entrance.h"
#include "pages/settings/help_page.h"
#include "pages/settings/settings_tile.h"
#include "shared/feedback/feedback_service.h"
#include "shared/toggle_switch.h"
#include "shared/window/app_overlay.h"
#include "tests/support/recording_url_launcher.h"
#include "utils/local_s.h"
#include "utils/support_contacts.h"

using namespace testing;

// The help page in a window with the app's overlay: the links it opens, in
// the interface language, and the switch of the floating feedback button.
class HelpPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RoutingFixture> fixture;
    // Owns the page and the overlay as its children; page is a plain pointer that is no longer
    // valid once this is reset.
    std::unique_ptr<QWidget> window;
    HelpPage* page = nullptr;
    std::unique_ptr<testing::RecordingUrlLauncher> links;

    // Takes a position among the supported locales: 0 is English, 1 Arabic and 2 French, as the
    // rows' paths show.
    static void useLanguage(int index) {
        LocalS::locale().add(LocalS::supportedLocales().at(index));
        LocalS::translationLoader(LocalS::supportedLocales().at(index));
    }

    void tapTile(const QString& name) {
        SettingsTile* tile = page->tile(name);
        QVERIFY(tile);
        // Scrolled into sight and come in, so the click lands on it.
        auto* entrance = qobject_cast<StaggeredEntrance*>(tile->parentWidget());
        // A tile without an entrance around it gives a null cast, and then being visible is
        // enough.
        QTRY_VERIFY(tile->isVisible() && (!entrance || entrance->settled()));
        page->findChild<AuthCard*>()->ensureWidgetVisible(tile);
        QTest::mouseClick(tile->titleLabel(), Qt::LeftButton);
    }

private slots:
    void initTestCase() { fixture = std::make_unique<RoutingFixture>(); }
    void init() {
        links = std::make_unique<testing::RecordingUrlLauncher>();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        page = new HelpPage(QStringLiteral("help"));
        layout->addWidget(page);
        // The window owns it. Made after the page, it starts above the page in stacking order.
        new AppOverlay(window.get());
        window->resize(1400, 900);
        window->show();
        // The cases ask for tiles at once, so init ends when the page has built itself at least
        // once.
        QTRY_VERIFY(page->buildCount() > 0);
    }
    void cleanup() {
        // The button is taken down while its overlay still exists, and the page is unmounted
        // before the window deletes it. The language comes last, when no page is left to follow
        // the change.
        FeedbackService::hideFloatingButtonOverlay();
        page->unmount();
        window.reset();
        links.reset();
        useLanguage(0);
    }
    void cleanupTestCase() { fixture.reset(); }

    void webSitePagesInTheInterfaceLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("path");
        // The language picks the first part of the path: index 1 with the guides tile has to give
        // /ar/docs.
        QTest::newRow("Arabic guides") << 1 << "docsTile"
                                       << "/ar/docs";
        QTest::newRow("French terms") << 2 << "termsTile"
                                      << "/fr/terms-of-service";
        QTest::newRow("English privacy") << 0 << "privacyTile"
                                         << "/en/privacy-policy";
        QTest::newRow("French web site") << 2 << "websiteTile"
                                         << "/fr";
    }
    void webSitePagesInTheInterfaceLanguage() {
        QFETCH(int, language);
        QFETCH(QString, tile);
        QFETCH(QString, path);
        useLanguage(language);
        tapTile(tile);
        // Waiting for a count of exactly one also shows that a single tap does not open the page
        // twice.
        QTRY_COMPARE(links->opened.size(), 1);
        QCOMPARE(links->urls().first(), QUrl(QStringLiteral("https://tavok.app") + path));
    }

    // The sign-in card's link opens the same page as the tile.
    void signInPrivacyLinkIsTheTilesPage() {
        useLanguage(1);
        tapTile(QStringLiteral("privacyTile"));
        // Made after the language was set and never shown; click() works on a button that is not
        // visible.
        LegalLinks legal;
        legal.privacyPolicy()->click();
        // The tile's link is recorded first and the card's second, so the two entries can be
        // compared with each other.
        QTRY_COMPARE(links->opened.size(), 2);
        QCOMPARE(links->urls().at(1), links->urls().at(0));
    }

    void supportChannels_data() {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QUrl>("link");
        QTest::newRow("WhatsApp") << "whatsappTile" << QUrl(QStringLiteral("https://wa.me/213770123456"));
        QTest::newRow("e-mail") << "emailTile" << QUrl(QStringLiteral("mailto:support@tavok.app"));
        QTest::newRow("phone") << "phoneTile" << QUrl(QStringLiteral("tel:+213770123456"));
    }
    void supportChannels() {
        QFETCH(QString, tile);
        QFETCH(QUrl, link);
        tapTile(tile);
        // The whole list is compared, so a second link opened by the same tap would fail too.
        QTRY_COMPARE(links->urls(), QList<QUrl>({link}));
        // The address itself can be selected and copied.
        QVERIFY(page->tile(tile)->subtitleLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    }

    void feedbackSwitchShowsTheFloatingButton() {
        // Holds only if the case before left no button behind, which cleanup sees to.
        QVERIFY(!FeedbackService::buttonEntry());
        QVERIFY(!page->feedbackSwitch()->isChecked());
        page->feedbackSwitch()->click();
        // A value that was never set counts as off. The service is checked right after the click,
        // while the switch is waited for, since it may be redrawn later.
        QVERIFY(FeedbackService::buttonShown().value().value_or(false));
        QVERIFY(FeedbackService::buttonEntry());
        QTRY_VERIFY(page->feedbackSwitch()->isChecked());
        page->feedbackSwitch()->click();
        QVERIFY(!FeedbackService::buttonEntry());
        QTRY_VERIFY(!page->feedbackSwitch()->isChecked());

        // Two taps on the tile leave it as it was.
        tapTile(QStringLiteral("feedbackTile"));
        // From off, the first tap puts the button up and the second takes it down, ending where
        // the switch left it.
        QVERIFY(FeedbackService::buttonEntry());
        tapTile(QStringLiteral("feedbackTile"));
        QVERIFY(!FeedbackService::buttonEntry());
        QVERIFY(!FeedbackService::buttonShown().value().value_or(false));
    }
};

QTEST_MAIN(HelpPageTest)
#include "tst_help_page.moc"
