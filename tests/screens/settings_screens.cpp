/*
 * Describes the settings, language, help, about and update pages as catalogue entries: a factory
 * that makes the widget, a check that says when it may be pictured, a time limit and further
 * states. The renderer calls the factory, then polls the check until it holds or the limit passes.
 * Pages that ask for the published version get a fake server through withPublished, which swaps
 * the address shared by the whole process. That swap, like signing the owner out, lasts until the
 * page is destroyed, so a page must be gone before the next one is made.
 */
#include "tests/screens/settings_screens.h"

#include <QJsonObject>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "interceptors/cloud_functions_middleware.h"
#include "pages/auth/widgets/staggered_entrance.h"
#include "pages/settings/about_us_page.h"
#include "pages/settings/change_language_page.h"
#include "pages/settings/help_page.h"
#include "pages/settings/language_sheet.h"
#include "pages/settings/settings_page.h"
#include "pages/update/must_update_page.h"
#include "routing/page_forms/modal_barrier.h"
#include "routing/page_forms/modal_bottom_sheet_page.h"
#include "services/update/my_package_info.h"
#include "tests/screens/hostile_names.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/fake_cloud_functions.h"
#include "tests/support/layout_audit.h"

namespace {

// Every entering element stands in its place.
bool entered(QWidget* screen) {
    // Elements hidden within the screen are not waited for, and a screen without such elements
    // counts as entered at once.
    for (const StaggeredEntrance* element : screen->findChildren<StaggeredEntrance*>())
        if (element->isVisibleTo(screen) && !element->settled()) return false;
    return true;
}

// Remote settings of their own for the page made now: the published
// version is the one given, answering after the delay. The page asks in its
// constructor, so the address is set before it is made and restored once it
// has gone.
template <class Page>
Page* withPublished(const QString& version, std::chrono::milliseconds delay = {}) {
    auto* functions = new testing::FakeCloudFunctions;
    const QJsonObject entry{{"defaultValue", QJsonObject{{"value", version}}}};
    for (int i = 0; i < 2; ++i) {
        auto answer = testing::FakeCloudFunctions::Answer::json({{"version", entry}});
        answer.delay = delay;
        functions->script(QStringLiteral("/fetch_remote_config"), answer);
    }
    // Kept by value for the handler below, which puts it back after the page has gone.
    const QString before = CloudFunctionsMiddleware::instance().baseUrl();
    CloudFunctionsMiddleware::instance().setBaseUrl(functions->baseUrl());
    auto* page = new Page(QStringLiteral("page"));
    // The server has no parent, so this handler is its sole owner. destroyed is emitted from
    // QObject's destructor, after the page's own has run, so the page can still reach the server
    // while it shuts down. The address is restored before the server is deleted, so it does not
    // point at a dead one.
    QObject::connect(page, &QObject::destroyed, [functions, before] {
        CloudFunctionsMiddleware::instance().setBaseUrl(before);
        delete functions;
    });
    return page;
}

// One patch above the running version, with the same build: 1.4.2 build 7 gives 1.4.3 build 7.
QString nextRelease() {
    const VersionParser at = MyPackageInfo::fromPlatform().parseVersion();
    return VersionParser(at.major(), at.minor(), at.patch() + 1, at.build()).toString();
}

// The sheet at the foot of the settings page, behind the sheet's barrier, as the desktop shows it.
class SheetOverDim : public QWidget {
public:
    // The order of creation is the stacking order: siblings made later lie on top, so page,
    // barrier and sheet must be made in this sequence.
    SheetOverDim() {
        page_ = new SettingsPage(QStringLiteral("settings"), this);
        // Under the sheet's barrier the page is only a backdrop.
        page_->setProperty(LayoutAudit::kExemptProperty, true);
        // Needed just for its barrier colour, so the dimming follows the app's own sheet form.
        const ModalBottomSheetPage form(RouterState{}, {});
        barrier_ = new ModalBarrier(form.barrierColor(), true, QStringLiteral("/changeLang"), this);
        sheet_ = new LanguageSheet(new ChangeLanguagePage(QStringLiteral("language")), this);
    }
    // The page is unmounted while it still exists; QWidget's destructor deletes the children after
    // this body.
    ~SheetOverDim() override { page_->unmount(); }

protected:
    // No layout manages the three children, so they are placed here on each resize. Page and
    // barrier fill the widget. The sheet is centred at the bottom edge, as tall as its hint up to
    // the allowed share of the height; in a window narrower than kMaxWidth it takes the full width
    // and its left edge is 0.
    void resizeEvent(QResizeEvent* event) override {
        page_->setGeometry(rect());
        barrier_->setGeometry(rect());
        const int width = std::min(ModalBottomSheetPage::kMaxWidth, this->width());
        const int height = std::min(sheet_->sizeHint().height(),
                                    int(this->height() * ModalBottomSheetPage::kMaxHeightRatio));
        sheet_->setGeometry((this->width() - width) / 2, this->height() - height, width, height);
        QWidget::resizeEvent(event);
    }

private:
    SettingsPage* page_;
    ModalBarrier* barrier_;
    LanguageSheet* sheet_;
};

// Scrolled to its end once every element stands: the last of a long page
// (on a tall window it may need no scrolling).
bool enteredAtEnd(QWidget* screen) {
    auto* scroll = screen->findChild<QScrollArea*>();
    // Without a scroll area this stays false, and the render reports that the screen was not
    // ready.
    if (!entered(screen) || !scroll) return false;
    QScrollBar* bar = scroll->verticalScrollBar();
    // True only when a poll finds the bar already at its end. Otherwise the bar is moved and the
    // next poll looks again, so content that grew in between is followed. With nothing to scroll,
    // value and maximum are equal and it holds at once.
    if (bar->value() == bar->maximum()) return true;
    bar->setValue(bar->maximum());
    return false;
}

}  // namespace

// The five seconds apply to the states as well, since rendersOf copies the entry's limit to each
// of them.
ScreenEntry settingsScreen() {
    return {QStringLiteral("settings"),
            [](ScreenFixture&) -> QWidget* { return new SettingsPage(QStringLiteral("settings")); },
            [](QWidget* screen) {
                // The cast relies on the factory above making a SettingsPage; the two must change
                // together.
                auto* page = static_cast<SettingsPage*>(screen);
                return entered(screen) && page->capabilities() != SettingsPageState::Capability::asking;
            },
            std::chrono::seconds(5),
            {{QStringLiteral("signed-out"),
              [](ScreenFixture& fixture) -> QWidget* {
                  // The page is itself the holder, so it is made while the owner is still signed
                  // in, and its deletion signs the owner in again.
                  auto* page = new SettingsPage(QStringLiteral("settings"));
                  fixture.signOutUntilGone(page);
                  return page;
              },
              entered},
             {QStringLiteral("hostile"),
              [](ScreenFixture& fixture) -> QWidget* {
                  return HostileNames::asOwner(fixture,
                                               [] { return new SettingsPage(QStringLiteral("settings")); });
              },
              entered},
             {QStringLiteral("end"),
              [](ScreenFixture&) -> QWidget* { return new SettingsPage(QStringLiteral("settings")); },
              enteredAtEnd}}};
}

// Neither the page nor the sheet has a ready check, so the renderer skips that wait and just lets
// the window settle.
ScreenEntry changeLanguageScreen() {
    return {QStringLiteral("change-language"),
            [](ScreenFixture&) -> QWidget* { return new ChangeLanguagePage(QStringLiteral("language")); },
            {},
            std::chrono::seconds(5),
            {{QStringLiteral("sheet"), [](ScreenFixture&) -> QWidget* { return new SheetOverDim; }}}};
}

ScreenEntry helpScreen() {
    return {QStringLiteral("help"),
            [](ScreenFixture&) -> QWidget* { return new HelpPage(QStringLiteral("help")); }, entered};
}

ScreenEntry aboutUsScreen() {
    return {QStringLiteral("about-us"),
            [](ScreenFixture&) -> QWidget* {
                // Publishes the running version itself, so there is nothing newer to offer.
                return withPublished<AboutUsPage>(MyPackageInfo::fromPlatform().parseVersion().toString());
            },
            [](QWidget* screen) { return entered(screen) && !static_cast<AboutUsPage*>(screen)->checking(); },
            std::chrono::seconds(8),
            {{QStringLiteral("update-offered"),
              [](ScreenFixture&) -> QWidget* { return withPublished<AboutUsPage>(nextRelease()); },
              [](QWidget* screen) {
                  auto* page = static_cast<AboutUsPage*>(screen);
                  // Asking for the offer too means that a page which finds no update is reported
                  // as not ready.
                  return entered(screen) && !page->checking() && page->shownStatus().canUpdate();
              }}}};
}

// Publishes the next minor version, so 1.4.2 build 7 meets 1.5.0 build 0. The main state waits
// until the status is known and the content carries no graphics effect. For the looking-up state
// the answer's three seconds must stay above the renderer's settling limit of two, or the
// placeholder could be gone before the picture is taken.
ScreenEntry mustUpdateScreen() {
    return {
        QStringLiteral("must-update"),
        [](ScreenFixture&) -> QWidget* {
            const VersionParser at = MyPackageInfo::fromPlatform().parseVersion();
            return withPublished<MustUpdatePage>(VersionParser(at.major(), at.minor() + 1, 0, 0).toString());
        },
        [](QWidget* screen) {
            auto* page = static_cast<MustUpdatePage*>(screen);
            return page->status().has_value() && !page->content()->graphicsEffect();
        },
        std::chrono::seconds(8),
        {{QStringLiteral("looking-up"),
          [](ScreenFixture&) -> QWidget* {
              // Answers only once the picture is taken.
              return withPublished<MustUpdatePage>(QStringLiteral("9.0.0+0"), std::chrono::seconds(3));
          },
          [](QWidget* screen) { return static_cast<MustUpdatePage*>(screen)->placeholder()->isVisible(); }}}};
}
