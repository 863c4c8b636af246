#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "../../../support/await_task.h"
#include "../../../support/language_switch.h"
#include "../../../support/printing_plugin_in_place.h"
#include "../../routing/app_router_window.h"
#include "../../routing/routing_fixture.h"
#include "pages/settings/settings_page.h"
#include "pages/settings/settings_tile.h"
#include "routing/routing_service.h"
#include "services/launch_at_startup.h"
#include "services/resp.h"
#include "shared/toasts/custom_banner.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "shared/toggle_switch.h"
#include "utils/program_file.h"

using namespace testing;

// The settings page on a temporary back end: its tiles as the signed-in
// user, the printing platform and the stored switches make them, and where
// each tile leads in the app's router.
class SettingsPageTest : public QObject {
    Q_OBJECT

    LanguageSwitch language;
    std::unique_ptr<RoutingFixture> fixture;
    std::unique_ptr<PrintingPluginInPlace> printing;
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<QWidget> window;

    // A settings page of its own in a shown window, built once.
    SettingsPage* showPage() {
        window = std::make_unique<QWidget>();
        auto* page = new SettingsPage(QStringLiteral("settings"), window.get());
        window->resize(1400, 900);
        page->resize(window->size());
        window->show();
        if (!QTest::qWaitFor([page] { return page->buildCount() > 0; }, 5000)) return nullptr;
        return page;
    }

    static QString subtitle(const SettingsTile* tile) { return tile->subtitleLabel()->text(); }

private slots:
    void initTestCase() {
        fixture = std::make_unique<RoutingFixture>();
        printing = std::make_unique<PrintingPluginInPlace>();
        home = std::make_unique<QTemporaryDir>();
        // Start at log-on writes only under this run's own folders.
        qputenv("XDG_CONFIG_HOME", home->filePath("config").toUtf8());
        ProgramFile::setPath(QStringLiteral("/opt/tavok/tavok"));
    }
    void cleanup() {
        if (auto* page = window ? window->findChild<SettingsPage*>() : nullptr) page->unmount();
        window.reset();
        RoutingService::reset();
    }
    void cleanupTestCase() {
        ProgramFile::setPath(std::nullopt);
        printing.reset();
        fixture.reset();
    }

    void accountTileNamesTheUser_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("title");
        QTest::newRow("nobody signed in") << QString() << QStringLiteral("Sign In");
        QTest::newRow("a member") << QStringLiteral("owner") << QStringLiteral("Amel owner");
        QTest::newRow("no first or last name") << QStringLiteral("loner") << QString();
    }
    void accountTileNamesTheUser() {
        QFETCH(QString, who);
        QFETCH(QString, title);
        QVERIFY(fixture->enter(who, QString()));
        SettingsPage* page = showPage();
        QVERIFY(page);
        QTRY_COMPARE(page->accountTile()->titleLabel()->text(), title);
        QCOMPARE(subtitle(page->accountTile()), QStringLiteral("Personal Info"));
        QCOMPARE(subtitle(page->languageTile()), QStringLiteral("EN"));
    }

    // Where the platform has no print support, the entry goes with no room
    // left where it stood.
    void printingFollowsThePlatform_data() {
        QTest::addColumn<bool>("canPrint");
        QTest::newRow("print support") << true;
        QTest::newRow("no print support") << false;
    }
    void printingFollowsThePlatform() {
        QFETCH(bool, canPrint);
        const QStringList libraryPaths = QCoreApplication::libraryPaths();
        QTemporaryDir noPlugins;
        if (!canPrint) QCoreApplication::setLibraryPaths({noPlugins.path()});
        QVERIFY(fixture->enter(QStringLiteral("owner"), QString()));
        SettingsPage* page = showPage();
        QCoreApplication::setLibraryPaths(libraryPaths);
        QVERIFY(page);
        using Capability = SettingsPageState::Capability;
        QTRY_COMPARE(page->capabilities(), canPrint ? Capability::yes : Capability::no);
        QTRY_COMPARE(page->printingEntry()->isVisibleTo(page), canPrint);
        QVERIFY(!page->printingShimmers());
        QCOMPARE(page->printingTile()->isEnabled(), canPrint);
        QTest::qWait(1200);  // every entry has come in
        const auto top = [page](QWidget* tile) { return tile->mapTo(page, QPoint(0, 0)).y(); };
        const auto bottom = [&](QWidget* tile) { return top(tile) + tile->height(); };
        const int step = top(page->autoStartTile()) - bottom(page->darkModeTile());
        if (canPrint)
            QCOMPARE(top(page->printingTile()) - bottom(page->languageTile()), step);
        else
            QCOMPARE(top(page->darkModeTile()) - bottom(page->languageTile()), step);
    }

    void darkModeSwitchThenTile() {
        Resp::isDark().add(false);
        SettingsPage* page = showPage();
        QVERIFY(page);
        QTRY_COMPARE(subtitle(page->darkModeTile()), QStringLiteral("Off"));
        page->darkModeSwitch()->click();
        QTRY_VERIFY(Resp::dark());
        QTRY_COMPARE(subtitle(page->darkModeTile()), QStringLiteral("On"));
        QVERIFY(page->darkModeSwitch()->isChecked());
        QTest::mouseClick(page->darkModeTile()->titleLabel(), Qt::LeftButton);
        QTRY_VERIFY(!Resp::dark());
        QTRY_COMPARE(subtitle(page->darkModeTile()), QStringLiteral("Off"));
        QVERIFY(!page->darkModeSwitch()->isChecked());
    }

    // The switch sets what it shows; the tile flips what is really registered.
    void autoStartFollowsTheRegisteredState() {
        awaitTask(LaunchAtStartup::switchAutoStart(false));
        SettingsPage* page = showPage();
        QVERIFY(page);
        QTRY_COMPARE(subtitle(page->autoStartTile()), QStringLiteral("Off"));
        page->autoStartSwitch()->click();
        QTRY_VERIFY(LaunchAtStartup::isEnabled());
        QTRY_COMPARE(subtitle(page->autoStartTile()), QStringLiteral("On"));

        // The stored flag says off while the entry is still registered.
        LaunchAtStartup::autoStart().add(false);
        QTRY_COMPARE(subtitle(page->autoStartTile()), QStringLiteral("Off"));
        QVERIFY(!page->autoStartSwitch()->isChecked());
        QTest::mouseClick(page->autoStartTile()->titleLabel(), Qt::LeftButton);
        QTRY_VERIFY(!LaunchAtStartup::isEnabled());
        QTRY_COMPARE(subtitle(page->autoStartTile()), QStringLiteral("Off"));
        QVERIFY(!QFile::exists(LaunchAtStartup::autostartEntryPath()));
    }

    // A start at log-on that cannot be registered (its entry's place is
    // taken by a folder) is said in a banner in the interface language, and
    // the page shows it off, by the switch and by the tile alike.
    void aStartThatCannotBeRegisteredIsSaid() {
        awaitTask(LaunchAtStartup::switchAutoStart(false));
        QVERIFY(QDir().mkpath(LaunchAtStartup::autostartEntryPath()));
        language.use("fr");
        SettingsPage* page = showPage();
        QVERIFY(page);
        auto* toasts = new ToastHost(window.get());
        const QString said = QStringLiteral("Le démarrage à l'ouverture de session n'a pas pu être modifié");
        const auto saidTimes = [toasts, said] {
            int times = 0;
            for (ToastCard* card : toasts->cards())
                if (auto* title = qobject_cast<QLabel*>(card->title()); title && title->text() == said)
                    ++times;
            return times;
        };
        page->autoStartSwitch()->click();
        QTRY_COMPARE(saidTimes(), 1);
        // Out of the way of the tile before it is clicked.
        CustomBanner::dismissAll();
        QTRY_COMPARE(saidTimes(), 0);
        QTest::mouseClick(page->autoStartTile()->titleLabel(), Qt::LeftButton);
        QTRY_COMPARE(saidTimes(), 1);
        language.use("en");
        QVERIFY(!LaunchAtStartup::isEnabled());
        QTRY_VERIFY(!page->autoStartSwitch()->isChecked());
        QVERIFY(QDir().rmdir(LaunchAtStartup::autostartEntryPath()));
    }

    void tilesOpenTheirPages_data() {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<int>("page");
        QTest::newRow("account") << "accountTile" << int(PageName::profile);
        QTest::newRow("language") << "languageTile" << int(PageName::changeLang);
        QTest::newRow("printing") << "printingTile" << int(PageName::printingSettings);
        QTest::newRow("help") << "helpTile" << int(PageName::help);
        QTest::newRow("about") << "aboutTile" << int(PageName::aboutUs);
    }
    void tilesOpenTheirPages() {
        QFETCH(QString, tile);
        QFETCH(int, page);
        QVERIFY(fixture->enter(QStringLiteral("owner"), QStringLiteral("s1")));
        window = showAppRouter(window, QStringLiteral("/settings"));
        QTRY_COMPARE(RoutingService::currentPage(), std::optional<PageName>(PageName::settings));
        SettingsPage* settings = nullptr;
        QTRY_VERIFY((settings = window->findChild<SettingsPage*>()));
        QTRY_COMPARE(settings->capabilities(), SettingsPageState::Capability::yes);
        QTest::qWait(1200);
        auto* entry = settings->findChild<SettingsTile*>(tile);
        QVERIFY(entry);
        QTest::mouseClick(entry->titleLabel(), Qt::LeftButton);
        QTRY_COMPARE(RoutingService::currentPage(), std::optional<PageName>(PageName::Value(page)));
        // Back on the settings page, the platform is not asked again.
        RoutingService::router()->pop();
        QTRY_COMPARE(RoutingService::currentPage(), std::optional<PageName>(PageName::settings));
        QCOMPARE(window->findChild<SettingsPage*>(), settings);
        QCOMPARE(settings->capabilities(), SettingsPageState::Capability::yes);
        // The tile's push hears its page closed on the event loop; let it end
        // before the router goes.
        QTest::qWait(200);
    }
};

QTEST_MAIN(SettingsPageTest)
#include "tst_settings_page.moc"
