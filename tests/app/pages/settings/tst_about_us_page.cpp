#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "extensions/my_string.h"
#include "pages/auth/widgets/auth_app_bar.h"
#include "pages/auth/widgets/auth_card.h"
#include "pages/auth/widgets/staggered_entrance.h"
#include "pages/settings/about_us_page.h"
#include "pages/settings/check_update_button.h"
#include "pages/settings/settings_tile.h"
#include "routing/my_upgrade_alert.h"
#include "services/update/new_version.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "tests/support/icon_text_buttons.h"
#include "tests/support/interface_language.h"
#include "update_pages_fixture.h"
#include "utils/support_contacts.h"

using namespace testing;

// The about page in the app's router with the published version served on
// loopback: its check when it opens and on demand, the update box, and the
// links it opens. Its check never holds the program.
class AboutUsPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<UpdatePagesFixture> fixture;

    AboutUsPage* openAbout(int width = 1400) {
        fixture->window = showAppRouter(fixture->window, QStringLiteral("/settings/aboutUs"), width);
        new ToastHost(fixture->window.get());
        if (!QTest::qWaitFor([this] { return fixture->shows(PageName::aboutUs); }, 5000)) return nullptr;
        return fixture->window->findChild<AboutUsPage*>();
    }

    // The titles of the toasts open over the window.
    QStringList toastTitles() const {
        QStringList titles;
        if (ToastHost* host = fixture->window->findChild<ToastHost*>())
            for (ToastCard* card : host->cards())
                if (auto* title = qobject_cast<QLabel*>(card->title()); title && card->item()->isOpen())
                    titles << title->text();
        return titles;
    }

    // Scrolled into sight and come in, so a click lands on it.
    static bool settledInView(QWidget* entry) {
        auto* entrance = qobject_cast<StaggeredEntrance*>(entry->parentWidget());
        if (!entry->isVisible() || (entrance && !entrance->settled())) return false;
        for (QWidget* up = entry->parentWidget(); up; up = up->parentWidget())
            if (auto* card = qobject_cast<AuthCard*>(up)) card->ensureWidgetVisible(entry);
        return true;
    }

private slots:
    void init() {
        fixture = std::make_unique<UpdatePagesFixture>();
        QVERIFY(fixture->enter(QStringLiteral("owner"), QStringLiteral("s1")));
    }
    void cleanup() { fixture.reset(); }

    // Even a release behind in its minor number is only offered here.
    void aNewerReleaseShowsTheUpdateBox_data() {
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<qint64>("build");
        QTest::newRow("build behind") << qint64(0) << qint64(1);
        QTest::newRow("minor behind") << qint64(1) << qint64(0);
    }
    void aNewerReleaseShowsTheUpdateBox() {
        QFETCH(qint64, minor);
        QFETCH(qint64, build);
        const VersionParser published = UpdatePagesFixture::installedPlus(minor, 0, build);
        fixture->publish(published);
        AboutUsPage* page = openAbout();
        QVERIFY(page);
        QTRY_VERIFY(page->updateBox()->isVisible());
        QVERIFY(!page->upToDateNote()->isVisible());
        // Versions keep their order in right-to-left lines too.
        QCOMPARE(page->updateVersions()->text(),
                 MyString::isolateLeftToRight(UpdatePagesFixture::installed().toString() +
                                              QStringLiteral(" → ") + published.toString()));
        QVERIFY(page->versionLabel()->text().endsWith(
            MyString::isolateLeftToRight(UpdatePagesFixture::installed().toString())));
        page->updateButton()->click();
        QTRY_COMPARE(fixture->openedLinks(), QList<QUrl>({NewVersion::downloadPageLink()}));
        QVERIFY(!MyUpgradeAlert::updateRequired());
        QVERIFY(fixture->shows(PageName::aboutUs));
    }

    // With a release to offer, the update button and every other
    // icon-and-text button keep the icon beside the label, first in reading
    // order, in Arabic as in English.
    void iconsSitBesideTheirLabels_data() { addLanguageRows({"ar", "en"}); }
    void iconsSitBesideTheirLabels() {
        QFETCH(QString, language);
        useInterfaceLanguage(language);
        fixture->publish(UpdatePagesFixture::installedPlus(1, 0, 0));
        AboutUsPage* page = openAbout();
        QVERIFY(page);
        QTRY_VERIFY(page->updateBox()->isVisible());
        const Qt::LayoutDirection direction = directionOf(language);
        QTRY_COMPARE(page->layoutDirection(), direction);
        const QStringList faults = iconTextButtonFaults(page, direction);
        useInterfaceLanguage("en");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // During a check neither the box nor the note; the button waits for it.
    void theCheckButtonWaitsForItsCheck() {
        fixture->publish(UpdatePagesFixture::installed(), std::chrono::milliseconds(800));
        AboutUsPage* page = openAbout();
        QVERIFY(page);
        QTRY_VERIFY(page->checking());
        QTRY_VERIFY(page->checkButton()->isVisible());
        QTRY_VERIFY(!page->checkButton()->isEnabled());
        QCOMPARE(page->checkButton()->text(), QStringLiteral("Checking for updates"));
        QVERIFY(!page->updateBox()->isVisible());
        QVERIFY(!page->upToDateNote()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!page->checking(), 5000);
        QTRY_VERIFY(page->upToDateNote()->isVisible());
        QVERIFY(page->checkButton()->isEnabled());
        QCOMPARE(page->checkButton()->text(), QStringLiteral("Check for Update"));

        // On demand: another fetch, and the box once a newer release is out.
        fixture->publish(UpdatePagesFixture::installedPlus(0, 1, 0));
        page->checkButton()->click();
        QTRY_VERIFY(page->updateBox()->isVisible());
        QCOMPARE(fixture->functions.requestCount(UpdateCheckFixture::remoteConfigPath), 2);
        QVERIFY(!MyUpgradeAlert::updateRequired());
    }

    // A check that could not be made says so in a banner and does not call
    // the installed version up to date.
    void aFailedCheckShowsTheInstalledVersion() {
        fixture->functions.script(UpdateCheckFixture::remoteConfigPath,
                                  FakeCloudFunctions::Answer::withStatus(500));
        AboutUsPage* page = openAbout();
        QVERIFY(page);
        QTRY_VERIFY(!page->checking());
        QTRY_COMPARE(toastTitles(), QStringList{MyString::tr("something went wrong")});
        QVERIFY(page->versionLabel()->isVisible());
        QVERIFY(!page->upToDateNote()->isVisible());
        QVERIFY(!page->updateBox()->isVisible());
        QCOMPARE(page->shownStatus().localVersion(), UpdatePagesFixture::installed());
        QVERIFY(page->footer()->text().contains(QString::number(QDate::currentDate().year())));
    }

    void checkButtonSitsByScreenClass_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("inCard");
        QTest::addColumn<bool>("words");
        QTest::newRow("desktop") << 1400 << true << true;
        QTest::newRow("tablet") << 800 << false << true;
        QTest::newRow("phone") << 400 << false << false;
    }
    void checkButtonSitsByScreenClass() {
        QFETCH(int, width);
        QFETCH(bool, inCard);
        QFETCH(bool, words);
        fixture->publish(UpdatePagesFixture::installed());
        AboutUsPage* page = openAbout(width);
        QVERIFY(page);
        QTRY_VERIFY(!page->checking());
        QTRY_COMPARE(page->cardCheckButton()->isVisible(), inCard);
        QCOMPARE(page->barCheckButton()->isVisible(), !inCard);
        // The page redraws after its check ends: wait for the button's own words.
        const CheckUpdateButton* shown = inCard ? page->cardCheckButton() : page->barCheckButton();
        QTRY_COMPARE(shown->label(), QStringLiteral("Check for Update"));
        // On a phone the title keeps its room: the bar's button says its words as a tooltip.
        QCOMPARE(shown->text().isEmpty(), !words);
        QCOMPARE(shown->toolTip().isEmpty(), words);
        // The title keeps to the start of its bar, with or without the button beside it.
        const QLabel* title = page->findChild<AuthAppBar*>()->title();
        QCOMPARE(title->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeading);
    }

    void contactTilesOpenTheirLinks_data() {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QUrl>("link");
        QTest::newRow("web site") << "websiteTile" << QUrl(SupportContacts::webSite());
        QTest::newRow("e-mail") << "emailTile" << SupportContacts::mailLink(SupportContacts::contactEmail());
        QTest::newRow("phone") << "phoneTile" << SupportContacts::phoneLink(SupportContacts::contactPhone());
        QTest::newRow("WhatsApp") << "whatsappTile" << QUrl(QStringLiteral("https://wa.me/213770123456"));
    }
    void contactTilesOpenTheirLinks() {
        QFETCH(QString, tile);
        QFETCH(QUrl, link);
        fixture->publish(UpdatePagesFixture::installed());
        AboutUsPage* page = openAbout();
        QVERIFY(page);
        SettingsTile* entry = page->tile(tile);
        QVERIFY(entry);
        QTRY_VERIFY(settledInView(entry));
        QTest::mouseClick(entry->titleLabel(), Qt::LeftButton);
        QTRY_COMPARE(fixture->openedLinks(), QList<QUrl>({link}));
    }
};

QTEST_MAIN(AboutUsPageTest)
#include "tst_about_us_page.moc"
