/*
 * Starts the whole program on a real window for each case, opens the language page by clicking
 * through the settings page, and checks what a choice of language changes. The init slot swaps in
 * a window manager plugin bound to this window and a tray that records its calls, then runs the
 * app at the settings route. Each case goes through openLanguagePage, which waits until the page
 * has settled, and then reads the outcome from the router, the widgets, the tray record and the
 * stored settings. Language and routing are shared by the whole process, so cleanup puts both back
 * before the next case.
 */
#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "../../routing/routing_fixture.h"
#include "engine/local_settings.h"
#include "engine/plugins/tray_plugin.h"
#include "extensions/my_string.h"
#include "my_app.h"
#include "pages/settings/change_language_page.h"
#include "pages/settings/language_sheet.h"
#include "pages/settings/settings_page.h"
#include "pages/settings/settings_tile.h"
#include "plugins/window_manager/window_manager_plugin_impl.h"
#include "routing/navigator.h"
#include "routing/route_page.h"
#include "routing/routing_service.h"
#include "shared/window/app_overlay.h"
#include "shared/window/splash_overlay.h"
#include "shared/window/window_service.h"
#include "tests/support/await_task.h"
#include "utils/local_s.h"
#include "utils/platform_plugins.h"

namespace {

// The desktop's tray as the program sees it: what it was told to show.
class RecordingTray : public engine::TrayPlugin {
public:
    // Counts calls of init since the recorder was last replaced, so a case can compare the number
    // before and after a tap.
    int inits = 0;

    bool isAvailable() const override { return true; }
    // Keeps the title alone; the tool tip is answered from the same string.
    void init(const QString&, const QString& title, const QString&) override {
        ++inits;
        title_ = title;
    }
    QString title() const override { return title_; }
    QString toolTip() const override { return title_; }
    void setMenu(std::vector<engine::TrayMenuItem> items) override { menu_ = std::move(items); }
    std::vector<engine::TrayMenuItem> menu() const override { return menu_; }
    void popUpMenu() override {}
    void setEventHandler(std::function<void(Event)>) override {}
    void showMessage(const QString&, const QString&) override {}

    // Labels in menu order with separators left out, so an expected list names just the entries
    // that carry text.
    QStringList labels() const {
        QStringList shown;
        for (const auto& item : menu_)
            if (!item.separator) shown << item.label;
        return shown;
    }

private:
    QString title_;
    std::vector<engine::TrayMenuItem> menu_;
};

}  // namespace

// The language page in the whole app on a real window: a change mirrors the
// program live, retitles the window and the tray, runs the splash and is kept
// for the next start; the language in use only closes the page.
class ChangeLanguagePageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::RoutingFixture> fixture_;
    std::unique_ptr<QWidget> window_;
    // Owned by window_ as its child, so it goes when cleanup resets the window.
    QWidget* view_ = nullptr;
    std::unique_ptr<plugins::WindowManagerPluginImpl> windowManager_;
    RecordingTray tray_;
    MyAppState* app_ = nullptr;

    SettingsPage* settings() const { return window_->findChild<SettingsPage*>(); }
    // Looked up anew on each call, since the page comes and goes with its route; null while it is
    // not in the window.
    ChangeLanguagePage* languagePage() const { return window_->findChild<ChangeLanguagePage*>(); }
    // A splash counts for as long as its object stays under the overlay, even if it is already
    // hidden.
    int splashes() const { return app_->overlay()->findChildren<SplashOverlay*>().size(); }

    // Opens the language page from the settings page's tile.
    ChangeLanguagePage* openLanguagePage() {
        SettingsTile* tile = settings()->languageTile();
        // The QVERIFY macros return without a value and cannot stand in a function with a result,
        // so a timeout is reported as null and the caller verifies the pointer.
        if (!QTest::qWaitFor([tile] { return tile->isVisible(); }, 5000)) return nullptr;
        QTest::mouseClick(tile->titleLabel(), Qt::LeftButton);
        // Standing in its place: a page still coming in takes no input.
        const auto settled = [this] {
            // Asked again on every poll, because the top route changes while the click is being
            // handled.
            const PageRoute* top = RoutingService::router()->rootNavigator()->top();
            return languagePage() && languagePage()->isVisible() && top && !top->animating();
        };
        if (!QTest::qWaitFor(settled, 5000)) return nullptr;
        return languagePage();
    }

    // The index follows the order of the page's tiles: 0 is English, the language in use at the
    // start, and 1 is Arabic.
    static void tap(ChangeLanguagePage* page, int index) {
        QTest::mouseClick(page->tiles().at(index)->titleLabel(), Qt::LeftButton);
    }

private slots:
    void init() {
        fixture_ = std::make_unique<testing::RoutingFixture>();
        window_ = std::make_unique<QWidget>();
        view_ = new QWidget(window_.get());
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_);
        windowManager_ = std::make_unique<plugins::WindowManagerPluginImpl>(view_);
        // Assigned in place: counts, title and menu start empty for each case while the address
        // handed to the plugins stays the same.
        tray_ = RecordingTray();
        // The plugins are given by position. The current ones are passed back in their places, and
        // just the window manager and the tray are replaced. This comes before WindowService::init
        // and MyApp::run so that both run against the replacements.
        PlatformPlugins::install({PlatformPlugins::deepLinks(), PlatformPlugins::backendCore(),
                                  PlatformPlugins::cloudDatabase(), PlatformPlugins::connectivity(),
                                  PlatformPlugins::signIn(), windowManager_.get(),
                                  PlatformPlugins::fileStorage(), PlatformPlugins::fileSelector(), &tray_});
        QVERIFY(fixture_->enter(QStringLiteral("owner"), QStringLiteral("s1")));
        testing::awaitTask(WindowService::init());
        app_ = MyApp::run(view_, QStringLiteral("/settings"));
        QTRY_COMPARE(RoutingService::currentPage(), std::optional<PageName>(PageName::settings));
        QTRY_VERIFY(settings());
        // The start's own splash has gone before the page is used.
        QTRY_VERIFY_WITH_TIMEOUT(splashes() == 0, 5000);
        QTRY_VERIFY(tray_.inits > 0);
    }

    void cleanup() {
        // The language outlives the window, so each case ends on the first supported locale; the
        // next one counts on starting in English.
        LocalS::locale().add(LocalS::supportedLocales().first());
        LocalS::translationLoader(LocalS::supportedLocales().first());
        // The router is reset while the window and the plugins still exist; the fixture, made
        // first, goes last.
        RoutingService::reset();
        window_.reset();
        windowManager_.reset();
        fixture_.reset();
    }

    // On the desktop the page stands in a sheet at most 9/16 of the window's
    // height: every language shows in it without scrolling, down to the lowest window.
    void theDesktopSheetShowsEveryLanguage_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("barOpen");
        QTest::newRow("low window") << 600 << false;
        // The second column says whether the page's bar should have its open height: not at 600
        // pixels, but at 1000.
        QTest::newRow("tall window") << 1000 << true;
    }
    void theDesktopSheetShowsEveryLanguage() {
        QFETCH(int, height);
        QFETCH(bool, barOpen);
        window_->resize(1306, height);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        ChangeLanguagePage* page = openLanguagePage();
        QVERIFY(page);
        auto* sheet = window_->findChild<LanguageSheet*>();
        QVERIFY(sheet && sheet->isVisible());
        // The limit is rounded up to a whole pixel: 600 * 0.5625 = 337.5 gives 338, and 1000 gives
        // 562.5, so 563.
        QVERIFY(sheet->height() <= qCeil(height * 0.5625));
        auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("languageScroll"));
        // A maximum of 0 means the content fits the viewport and there is nothing to scroll. It is
        // retried because the range is settled by the layout, which may still be under way.
        QTRY_COMPARE(scroll->verticalScrollBar()->maximum(), 0);
        // In sight: inside both the list's view and the sheet.
        const QRect view(scroll->viewport()->mapTo(sheet, QPoint(0, 0)), scroll->viewport()->size());
        // Both rectangles are in the sheet's coordinates. The viewport alone would not do, as a
        // part of it reaching past the sheet's edge would be cut off from sight.
        const QRect inSight = view & sheet->rect();
        for (const SettingsTile* tile : page->tiles()) {
            const QRect place(tile->mapTo(sheet, QPoint(0, 0)), tile->size());
            QVERIFY2(inSight.contains(place), qPrintable(tile->titleLabel()->text()));
        }
        // Compares two truths, so the low window fails if its bar has the open height, just as the
        // tall one fails if it has not.
        QCOMPARE(page->barHeight() == ChangeLanguagePage::kBarOpenHeight, barOpen);
    }

    void theLanguageInUseOnlyCloses() {
        ChangeLanguagePage* page = openLanguagePage();
        QVERIFY(page);
        QCOMPARE(page->tiles().size(), 3);
        QCOMPARE(page->tiles().at(1)->titleLabel()->text(), QStringLiteral("العربية"));
        QCOMPARE(page->tiles().at(1)->subtitleLabel()->text(), QStringLiteral("Arabic"));
        // The start has already set up the tray, so the case checks that this number does not grow
        // rather than that it is zero.
        const int trayInits = tray_.inits;
        tap(page, 0);
        QTRY_COMPARE(RoutingService::currentPage(), std::optional<PageName>(PageName::settings));
        // The checks below are for things that must not happen and would pass at once; the pause
        // gives a late splash or tray call time to show up.
        QTest::qWait(100);
        QCOMPARE(splashes(), 0);
        QCOMPARE(tray_.inits, trayInits);
        QCOMPARE(LocalS::languageCode(), QStringLiteral("en"));
    }

    void arabicMirrorsTheProgramLive() {
        ChangeLanguagePage* page = openLanguagePage();
        QVERIFY(page);
        tap(page, 1);
        // Waited for first, so that the expected texts below are looked up with the new language
        // in force.
        QTRY_COMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        QTRY_COMPARE(RoutingService::currentPage(), std::optional<PageName>(PageName::settings));
        // The settings page below speaks Arabic, right to left.
        QTRY_COMPARE(settings()->languageTile()->subtitleLabel()->text(), QStringLiteral("AR"));
        QTRY_COMPARE(settings()->languageTile()->titleLabel()->text(), QStringLiteral("اللغة"));
        QTRY_COMPARE(settings()->layoutDirection(), Qt::RightToLeft);
        // The window, the tray and the splash.
        QCOMPARE(splashes(), 1);
        QCOMPARE(window_->windowTitle(), MyString::tr(QStringLiteral("title")));
        // The title heads the menu, followed by show, hide and quit; the order is part of the
        // check.
        QCOMPARE(tray_.labels(), QStringList({MyString::tr(QStringLiteral("title")), QStringLiteral("إظهار"),
                                              QStringLiteral("إخفاء"), QStringLiteral("خروج")}));
        // Kept for the next start.
        QCOMPARE(engine::LocalSettings::instance().value(QString::fromLatin1(LocalS::kLocaleKey)).toString(),
                 QStringLiteral("ar"));
        // Reads the stored code the other way: "ar" has to lead back to the second supported
        // locale, the one whose tile was tapped.
        QCOMPARE(LocalS::restoreLocale(QStringLiteral("ar")), LocalS::supportedLocales().at(1));
        QTRY_VERIFY_WITH_TIMEOUT(splashes() == 0, 5000);
    }
};

QTEST_MAIN(ChangeLanguagePageTest)
#include "tst_change_language_page.moc"
