/*
 * Builds the settings list once and refreshes its contents whenever the state changes. The
 * constructor creates the tiles, wires their taps and puts them in the column with staggered
 * entrances; build then sets texts, icons and switches from the current user, theme and start-up
 * status. Most taps push another page, while the dark mode and start-up entries act in place. The
 * printing entry also depends on an asynchronous answer from the printing service, which
 * buildPrinting asks for on the first build. The start-up status is followed from initState until
 * dispose.
 */
#include "pages/settings/settings_page.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "pages/auth/widgets/auth_app_bar.h"
#include "pages/auth/widgets/auth_card.h"
#include "pages/auth/widgets/staggered_entrance.h"
#include "pages/settings/settings_tile.h"
#include "printing/printing_service.h"
#include "routing/page_name.h"
#include "services/launch_at_startup.h"
#include "shared/avatars/user_avatar.h"
#include "shared/shimmer_overlay.h"
#include "shared/toasts/custom_banner.h"
#include "shared/toggle_switch.h"
#include "utils/local_s.h"
#include "widgets/theme_service.h"

namespace {

void pushFromSettings(PageName page) {
    // Nothing waits for the pushed page; the navigation runs on by itself after the tap handler
    // returns.
    engine::detach(page.pushNamed());
}

// Registers or unregisters the program at log-on; what could not be done is
// said over the page (the switch itself goes back to what holds).
void switchAutoStartFrom(QWidget* page, std::optional<bool> on = std::nullopt) {
    // The page and the wish are passed as arguments, not captured: arguments are copied into the
    // coroutine, while captures would be gone with the temporary lambda at the first suspension.
    // The QPointer turns null if the page is deleted during the wait.
    engine::detach([](QPointer<QWidget> page, std::optional<bool> on) -> QCoro::Task<> {
        bool failed = false;
        try {
            QCoro::Task<> switching = LaunchAtStartup::switchAutoStart(on);
            co_await std::move(switching);
        } catch (const std::exception& error) {
            qWarning().noquote() << "The start at log-on could not be changed:" << error.what();
            failed = true;
        }
        // The page may have been closed meanwhile; then the failure is only logged.
        if (failed && page)
            CustomBanner::showError(page, MyString::tr("The start at log-on could not be changed"));
    }(page, on));
}

// Not translated: the same two words in every language.
QString settingsOnOff(bool on) {
    return on ? QStringLiteral("On") : QStringLiteral("Off");
}

}  // namespace

SettingsPageState::SettingsPageState(QWidget* parent)
    : SettingsPageState(PrintingService::instance(), parent) {}

SettingsPageState::SettingsPageState(PrintingService& printing, QWidget* parent)
    : SettingsPageStateBase(parent), printingService_(printing) {
    setObjectName(QStringLiteral("SettingsPage"));
    setAutoFillBackground(true);
    // Read here so the first build has a status to show; later changes come through the
    // subscription made in initState.
    autoStartOn_ = LaunchAtStartup::autoStartStatus();
    appBar_ = new AuthAppBar(this);
    card_ = new AuthCard(kCardMaxWidth, this, AuthCard::Placement::top);
    card_->column()->setContentsMargins(16, 16, 16, 16);
    card_->column()->setSpacing(4);

    accountHeader_ = sectionHeader();
    account_ = _buildSettingsTile(AppIcons::Name::person, "accountTile",
                                  [] { pushFromSettings(PageName::profile); });
    // The avatar has a tap handler of its own, leading to the same page as the tile around it.
    avatar_ = new UserAvatar(user, kAvatarSize, [] { pushFromSettings(PageName::profile); });
    avatar_->setObjectName(QStringLiteral("settingsAvatar"));
    account_->setLeading(avatar_);

    preferencesHeader_ = sectionHeader();
    language_ = _buildSettingsTile(AppIcons::Name::language, "languageTile",
                                   [] { pushFromSettings(PageName::changeLang); });
    printing_ = _buildSettingsTile(AppIcons::Name::print, "printingTile", [this] {
        // Taps do nothing until the platform has said yes, so the printing page can't be opened
        // while the answer is pending.
        if (capability_ == Capability::yes) pushFromSettings(PageName::printingSettings);
    });
    // The entry in the list: the tile, under a shimmer while the platform is asked.
    printingSlot_ = new QWidget;
    printingSlot_->setObjectName(QStringLiteral("printingEntry"));
    auto* slotLayout = new QVBoxLayout(printingSlot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    slotLayout->addWidget(printing_);

    // A tap on the tile names no mode, while the switch below passes the one it was set to. The
    // start-up tile and its switch divide the work in the same way.
    dark_ = _buildSettingsTile(AppIcons::Name::darkMode, "darkModeTile", [this] { switchMode(); });
    darkSwitch_ = new ToggleSwitch;
    darkSwitch_->setObjectName(QStringLiteral("darkModeSwitch"));
    connect(darkSwitch_, &ToggleSwitch::clicked, this, [this](bool on) { switchMode(on); });
    dark_->setTrailing(darkSwitch_);

    autoStart_ = _buildSettingsTile(AppIcons::Name::powerSettingsNew, "autoStartTile",
                                    [this] { switchAutoStartFrom(this); });
    autoStartSwitch_ = new ToggleSwitch;
    autoStartSwitch_->setObjectName(QStringLiteral("autoStartSwitch"));
    connect(autoStartSwitch_, &ToggleSwitch::clicked, this,
            [this](bool on) { switchAutoStartFrom(this, on); });
    autoStart_->setTrailing(autoStartSwitch_);

    supportHeader_ = sectionHeader();
    help_ =
        _buildSettingsTile(AppIcons::Name::helpOutline, "helpTile", [] { pushFromSettings(PageName::help); });
    about_ = _buildSettingsTile(AppIcons::Name::infoOutline, "aboutTile",
                                [] { pushFromSettings(PageName::aboutUs); });

    QVBoxLayout* column = card_->column();
    // The first entry waits kEntranceStart and each later one a step more, so the tenth starts
    // nine steps after the first. The order of this list is also the order on the page.
    std::chrono::milliseconds delay = kEntranceStart;
    for (QWidget* entry :
         std::initializer_list<QWidget*>{accountHeader_, account_, preferencesHeader_, language_,
                                         printingSlot_, dark_, autoStart_, supportHeader_, help_, about_}) {
        StaggeredEntrance::addTo(column, entry, delay);
        delay += kEntranceStep;
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar_);
    layout->addWidget(card_, 1);
}

SettingsPageState::~SettingsPageState() = default;

// Makes a tile with its icon and tap handler; titles are left to build, which sets them again
// after changes. The page is the connection's context, so onTap may use it: the handler is dropped
// when the page is destroyed.
SettingsTile* SettingsPageState::_buildSettingsTile(AppIcons::Name icon, const char* objectName,
                                                    std::function<void()> onTap) {
    auto* tile = new SettingsTile;
    tile->setObjectName(QString::fromLatin1(objectName));
    tile->setIcon(icon);
    connect(tile, &SettingsTile::tapped, this, std::move(onTap));
    return tile;
}

// Font and margins are set once here; text and colour come from build.
QLabel* SettingsPageState::sectionHeader() {
    auto* header = new QLabel;
    header->setObjectName(QStringLiteral("sectionHeader"));
    QFont font = ThemeService::baseTheme().textStyle(TextStyleRole::titleSmall).font;
    font.setWeight(QFont::Bold);
    header->setFont(font);
    header->setContentsMargins(12, 16, 12, 4);
    return header;
}

void SettingsPageState::initState() {
    // Listening starts before the base class initializes. Each status goes through setState, so
    // the icon, subtitle and switch of the start-up tile are refreshed together.
    autoStartSubscription_ = LaunchAtStartup::autoStart().stream().listen(
        [this](bool on) { setState([this, on] { autoStartOn_ = on; }); });
    SettingsPageStateBase::initState();
}

void SettingsPageState::dispose() {
    // Cancelled before the base class is disposed, so no status change calls setState on a page
    // being torn down.
    autoStartSubscription_.cancel();
    SettingsPageStateBase::dispose();
}

void SettingsPageState::askCapabilities() {
    // Set before the question starts, so a build that runs during the wait doesn't ask again.
    capability_ = Capability::asking;
    // The service is taken by reference and so must outlive the question; the page is held weakly,
    // because it may close first.
    run([](QPointer<SettingsPageState> page, PrintingService& service) -> QCoro::Task<> {
        bool can = false;
        try {
            QCoro::Task<bool> asking = service.canManagePrinters();
            can = co_await std::move(asking);
        } catch (...) {
            // A platform that cannot answer has no printers to manage.
        }
        // The page can be deleted, or still exist but no longer be mounted, by the time the answer
        // comes; in both cases the answer is dropped.
        if (!page || !page->mounted()) co_return;
        page->setState([page, can] { page->capability_ = can ? Capability::yes : Capability::no; });
    }(this, printingService_));
}

// On the first build the state goes from unknown to asking, which shows the tile disabled under a
// shimmer. A yes removes the shimmer and enables the tile; a no, or a failed question, hides the
// whole entry.
void SettingsPageState::buildPrinting() {
    // Comes before the state is read below, so that the first build already shows the shimmer.
    if (capability_ == Capability::unknown) askCapabilities();
    const bool asking = capability_ == Capability::asking;
    if (asking && !shimmer_) shimmer_ = new ShimmerOverlay(printingSlot_);
    if (!asking && shimmer_) delete shimmer_;
    printing_->setEnabled(capability_ == Capability::yes);
    printingSlot_->setVisible(capability_ != Capability::no);
}

// Looks up every translated text again on each run, so a rebuild after a language change is enough
// to update the page.
void SettingsPageState::build() {
    appBar_->setTitle(MyString::tr(QStringLiteral("Settings")));
    accountHeader_->setText(MyString::tr(QStringLiteral("Account")));
    preferencesHeader_->setText(MyString::tr(QStringLiteral("Preferences")));
    supportHeader_->setText(MyString::tr(QStringLiteral("Support")));
    for (QLabel* header : {accountHeader_, preferencesHeader_, supportHeader_}) {
        const QString sheet =
            QStringLiteral("color: %1;").arg(ThemeService::baseTheme().colors.primary.name());
        // Setting a style sheet makes Qt restyle the label, so an unchanged one is left alone.
        if (header->styleSheet() != sheet) header->setStyleSheet(sheet);
    }

    // Without a user the tile invites to sign in, and the avatar is given the same null user.
    account_->setTitle(user ? user->displayName() : MyString::tr(QStringLiteral("SignIn")));
    account_->setSubtitle(MyString::tr(QStringLiteral("Personal Info")));
    avatar_->setUser(user);

    language_->setTitle(MyString::tr(QStringLiteral("Language")));
    // The code is shown in capitals, so "en" reads "EN".
    language_->setSubtitle(LocalS::languageCode().toUpper());

    printing_->setTitle(MyString::tr(QStringLiteral("Printing")));
    printing_->setSubtitle(MyString::tr(QStringLiteral("Manage Printers")));
    buildPrinting();

    dark_->setIcon(isDark ? AppIcons::Name::darkMode : AppIcons::Name::lightMode);
    dark_->setTitle(MyString::tr(QStringLiteral("Dark Mode")));
    dark_->setSubtitle(settingsOnOff(isDark));
    darkSwitch_->setChecked(isDark);

    autoStart_->setIcon(autoStartOn_ ? AppIcons::Name::powerSettingsNew : AppIcons::Name::powerOff);
    autoStart_->setTitle(MyString::tr(QStringLiteral("Auto StartUp")));
    autoStart_->setSubtitle(settingsOnOff(autoStartOn_));
    // Set from the known status and not from the last click, so a rebuild puts the switch back to
    // what holds.
    autoStartSwitch_->setChecked(autoStartOn_);

    help_->setTitle(MyString::tr(QStringLiteral("Help Center")));
    help_->setSubtitle(MyString::tr(QStringLiteral("Help Description")));
    about_->setTitle(MyString::tr(QStringLiteral("About Us")));
    about_->setSubtitle(MyString::tr(QStringLiteral("Who we are contact us")));
}

// The shared printing service is used here, through the base constructor that takes only a parent.
SettingsPage::SettingsPage(const QString& pageKey, QWidget* parent)
    : SettingsPageState(parent), pageKey_(pageKey) {}
