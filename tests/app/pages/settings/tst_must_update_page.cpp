#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "extensions/my_string.h"
#include "pages/settings/change_language_page.h"
#include "pages/settings/language_sheet.h"
#include "pages/settings/settings_tile.h"
#include "pages/update/must_update_page.h"
#include "pages/update/sheen_button.h"
#include "routing/my_upgrade_alert.h"
#include "routing/navigator.h"
#include "routing/route_page.h"
#include "routing/routing_service.h"
#include "services/interface_locale.h"
#include "services/resp.h"
#include "services/update/new_version.h"
#include "tests/support/await_task.h"
#include "tests/support/icon_text_buttons.h"
#include "tests/support/interface_language.h"
#include "update_pages_fixture.h"
#include "utils/local_s.h"

using namespace testing;

// The forced-update page in the app's router once the start-up check found
// this release behind in its minor number, against remote settings on
// loopback. The flag stays raised for the rest of the program.
class MustUpdatePageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<UpdatePagesFixture> fixture;

    MustUpdatePage* page() const { return fixture->window->findChild<MustUpdatePage*>(); }

private slots:
    void initTestCase() {
        fixture = std::make_unique<UpdatePagesFixture>();
        // The interface follows the language as the app's root makes it.
        InterfaceLocale::follow();
        QVERIFY(fixture->enter(QStringLiteral("owner"), QStringLiteral("s1")));
        fixture->open(QStringLiteral("/"));
        QTRY_VERIFY(fixture->shows(PageName::home));
        // One answer for the check, a late one for the page's own lookup.
        fixture->publish(UpdatePagesFixture::installedPlus(1, 0, 0));
        fixture->publish(UpdatePagesFixture::installedPlus(1, 0, 0), std::chrono::milliseconds(1500));
        awaitTask(MyUpgradeAlert::checkUpdate());
        QVERIFY(MyUpgradeAlert::updateRequired());
        QTRY_VERIFY(fixture->shows(PageName::mustUpdate));
    }
    void cleanupTestCase() { fixture.reset(); }

    void placeholderThenBothVersions() {
        MustUpdatePage* shown = page();
        QVERIFY(shown);
        QVERIFY(!shown->status());
        QVERIFY(shown->placeholder()->isVisible());
        QVERIFY(!shown->content()->isVisible());
        for (QToolButton* button : {shown->languageButton(), shown->themeButton(), shown->exitButton()}) {
            QVERIFY(button->isVisible());
            QVERIFY(button->isEnabled());
        }
        QTRY_VERIFY_WITH_TIMEOUT(shown->content()->isVisible(), 5000);
        QVERIFY(!shown->placeholder()->isVisible());
        QCOMPARE(
            shown->availableBadge()->text(),
            QStringLiteral("v%1 available")
                .arg(MyString::isolateLeftToRight(UpdatePagesFixture::installedPlus(1, 0, 0).toString())));
        QCOMPARE(shown->currentVersionLabel()->text(),
                 QStringLiteral("Current: ") +
                     MyString::isolateLeftToRight(UpdatePagesFixture::installed().toString()));
        // One lookup for the page, however often it is drawn.
        QCOMPARE(fixture->functions.requestCount(UpdateCheckFixture::remoteConfigPath), 2);
    }

    void updateNowOpensTheDownloadPageEachTime() {
        MustUpdatePage* shown = page();
        QTRY_VERIFY(shown->status());
        fixture->links.opened.clear();
        shown->updateButton()->click();
        shown->updateButton()->click();
        QTRY_COMPARE(fixture->openedLinks(),
                     QList<QUrl>({NewVersion::downloadPageLink(), NewVersion::downloadPageLink()}));
        QVERIFY(fixture->shows(PageName::mustUpdate));
        QCOMPARE(page(), shown);

        fixture->links.opened.clear();
        shown->contactSupportButton()->click();
        QTRY_COMPARE(fixture->openedLinks().size(), 1);
        QCOMPARE(fixture->openedLinks().first().scheme(), QStringLiteral("mailto"));
    }

    void themeButtonSwitchesTheMode() {
        const bool before = Resp::dark();
        page()->themeButton()->click();
        QTRY_COMPARE(page()->showsDark(), !before);
        QCOMPARE(Resp::dark(), !before);
        page()->themeButton()->click();
        QTRY_COMPARE(page()->showsDark(), before);
        QCOMPARE(Resp::dark(), before);
    }

    // The language page over it comes back to it in the new language.
    void languageChangeComesBackTranslated() {
        page()->languageButton()->click();
        QTRY_VERIFY(fixture->shows(PageName::changeLang));
        auto* language = fixture->window->findChild<ChangeLanguagePage*>();
        QVERIFY(language);
        // On the desktop the page stands in its sheet.
        QVERIFY(qobject_cast<LanguageSheet*>(language->parentWidget()));
        QTRY_VERIFY(!RoutingService::router()->rootNavigator()->top()->animating());
        QTest::mouseClick(language->tiles().at(2)->titleLabel(), Qt::LeftButton);
        QTRY_VERIFY(fixture->shows(PageName::mustUpdate));
        QTRY_COMPARE(page()->findChild<QLabel*>(QStringLiteral("updateTitle"))->text(),
                     QStringLiteral("Mise à jour essentielle requise"));
        QCOMPARE(LocalS::languageCode(), QStringLiteral("fr"));
        LocalS::locale().add(LocalS::supportedLocales().first());
        LocalS::translationLoader(LocalS::supportedLocales().first());
    }

    // Every icon-and-text button keeps its icon beside its label, first in
    // reading order, in Arabic as in English.
    void iconsSitBesideTheirLabels_data() { addLanguageRows({"ar", "en"}); }
    void iconsSitBesideTheirLabels() {
        QFETCH(QString, language);
        const QLocale locale =
            LocalS::supportedLocales().at(LocalS::supportedLocaleCodes().indexOf(language));
        LocalS::locale().add(locale);
        LocalS::translationLoader(locale);
        const Qt::LayoutDirection direction = directionOf(language);
        QTRY_COMPARE(page()->layoutDirection(), direction);
        QTRY_VERIFY(page()->content()->isVisible());
        // Only the text button to the release notes ends with its arrow.
        const QStringList faults =
            iconTextButtonFaults(page(), direction, {QStringLiteral("releaseNotesButton")});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // Last: quitting leaves no loop running for a case after it.
    void exitEndsTheLoopWithStatusZero() {
        QEventLoop loop;
        QTimer::singleShot(0, page()->exitButton(), &QToolButton::click);
        QTimer::singleShot(5000, &loop, [&loop] { loop.exit(7); });
        QCOMPARE(loop.exec(), 0);
    }
};

QTEST_MAIN(MustUpdatePageTest)
#include "tst_must_update_page.moc"
