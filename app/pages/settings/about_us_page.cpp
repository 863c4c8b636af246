/*
 * Builds the about page once in its constructor and then keeps it current from three pieces of
 * state: the version status, a flag for a running check and a flag for a failed one. The
 * constructor creates the widgets, first puts the installed version in the status and then starts
 * an update check. The check is a coroutine that changes the state before and after its wait and
 * calls setState() each time. build() turns that state into texts, colours and visibility, so
 * handlers change the fields and leave the widgets alone. Link, share and download actions run
 * detached from the page's own flow.
 */
#include "pages/settings/about_us_page.h"

#include <QDate>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "pages/auth/widgets/auth_app_bar.h"
#include "pages/auth/widgets/auth_card.h"
#include "pages/auth/widgets/staggered_entrance.h"
#include "pages/settings/check_update_button.h"
#include "pages/settings/settings_tile.h"
#include "routing/my_upgrade_alert.h"
#include "services/uri_extension.h"
#include "shared/icon_text_button.h"
#include "shared/share_dialog.h"
#include "shared/toasts/custom_banner.h"
#include "utils/assets.h"
#include "utils/support_contacts.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kAboutLogoSide = 96;
// The highlighted box of a newer release.
const QColor kUpdateOrange{0xF57C00};

// Starts the launch and returns at once, so a click handler never waits for it. The link and the
// mode go in as parameters rather than captures: a coroutine keeps its parameters in its own
// frame, while captures would be lost with the temporary lambda as soon as this function returns.
void openAboutLink(const QUrl& link, LaunchMode mode = LaunchMode::platformDefault) {
    engine::detach([](QUrl url, LaunchMode how) -> QCoro::Task<> {
        QCoro::Task<bool> opening = UriExtension::safeLaunchUrl(std::move(url), how);
        co_await std::move(opening);
    }(link, mode));
}

QLabel* aboutLabel(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// Gives status_ a value before the installed version is read. Both sides hold the same 1, 0, 0, 0,
// so neither is ahead of the other, and the link already points to the download page.
VersionStatus aboutStartingStatus() {
    const VersionParser first(1, 0, 0, 0);
    return VersionStatus(first, first, NewVersion::downloadPageLink());
}

}  // namespace

AboutUsPageState::AboutUsPageState(QWidget* parent)
    : AboutUsPageStateBase(parent), status_(aboutStartingStatus()) {
    setObjectName(QStringLiteral("AboutUsPage"));
    setAutoFillBackground(true);
    appBar_ = new AuthAppBar(this);
    barCheck_ = new CheckUpdateButton;
    appBar_->setEndWidget(barCheck_);
    card_ = new AuthCard(kCardMaxWidth, this, AuthCard::Placement::top);
    card_->column()->setContentsMargins(16, 20, 16, 20);
    card_->column()->setSpacing(8);

    cardCheck_ = new CheckUpdateButton;
    // Both buttons start the same check, and build() passes checking_ to both, so they agree even
    // if the layout switches from one to the other during a check.
    for (CheckUpdateButton* button : {barCheck_, cardCheck_})
        connect(button, &QPushButton::clicked, this, [this] { run(_checkUpdate()); });

    logo_ = new QLabel;
    logo_->setObjectName(QStringLiteral("aboutLogo"));
    logo_->setFixedSize(kAboutLogoSide + 32, kAboutLogoSide + 32);
    logo_->setAlignment(Qt::AlignCenter);
    logo_->setPixmap(
        QPixmap(Assets::path(QStringLiteral("logo.png")))
            .scaled(kAboutLogoSide * 2, kAboutLogoSide * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    name_ = aboutLabel("aboutName");
    version_ = aboutLabel("aboutVersion");
    version_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // This call also fills updateTitle_, updateVersions_ and updateNow_, which build() uses
    // without a null test.
    updateBox_ = makeUpdateBox();
    upToDate_ = aboutLabel("upToDateNote");
    description_ = aboutLabel("aboutDescription");

    rate_ = _buildContactTile(AppIcons::Name::star, "rateTile", [] {});
    contactHeader_ = new QLabel;
    contactHeader_->setObjectName(QStringLiteral("sectionHeader"));
    contactHeader_->setContentsMargins(12, 16, 12, 4);
    website_ = _buildContactTile(AppIcons::Name::publicGlobe, "websiteTile", [] {
        openAboutLink(QUrl(SupportContacts::webSite()), LaunchMode::externalApplication);
    });
    email_ = _buildContactTile(AppIcons::Name::mail, "emailTile", [] {
        openAboutLink(SupportContacts::mailLink(SupportContacts::contactEmail()));
    });
    phone_ = _buildContactTile(AppIcons::Name::phone, "phoneTile", [] {
        openAboutLink(SupportContacts::phoneLink(SupportContacts::contactPhone()));
    });
    whatsapp_ = _buildContactTile(AppIcons::Name::phone, "whatsappTile", [] {
        openAboutLink(SupportContacts::whatsappChat(SupportContacts::whatsappNumber()));
    });
    whatsapp_->setPicture(QPixmap(Assets::path(QStringLiteral("icons/whatsapp.png"))));
    // The link is read from status_ at the moment of the tap, so a share after a finished check
    // uses the link that check brought.
    share_ = _buildContactTile(AppIcons::Name::share, "shareTile", [this] {
        SharedLink link{status_.appStoreLink().toString(), MyString::tr(QStringLiteral("seo.description")),
                        MyString::tr(QStringLiteral("logo"))};
        engine::detach(ShareDialog::share(std::move(link), this));
    });
    share_->setPicture(QPixmap(Assets::path(QStringLiteral("logo.png"))));
    for (SettingsTile* selectable : {email_, phone_, whatsapp_}) selectable->setSubtitleSelectable(true);
    footer_ = aboutLabel("aboutFooter");

    QVBoxLayout* column = card_->column();
    std::chrono::milliseconds delay = kEntranceStart;
    // Wraps an entry so that it appears one step after the previous one. The delay starts at 200
    // ms and grows by 50 ms per call: the check button gets 200, the logo 250, the name 300, and
    // so on to the footer at 800. The order of the calls is therefore both the order on the page
    // and the order of appearance.
    const auto enter = [&](QWidget* entry, Qt::Alignment alignment = {}) {
        auto* entrance = new StaggeredEntrance(entry, delay);
        column->addWidget(entrance, 0, alignment);
        delay += kEntranceStep;
    };
    enter(cardCheck_, Qt::AlignTrailing);
    enter(logo_, Qt::AlignHCenter);
    enter(name_);
    enter(version_);
    // These two go in without a wrapper and use up no delay step, because build() shows and hides
    // them according to the state of the check.
    column->addWidget(updateBox_);
    column->addWidget(upToDate_);
    enter(description_);
    enter(rate_);
    enter(contactHeader_);
    for (SettingsTile* tile : {website_, email_, phone_, whatsapp_, share_}) enter(tile);
    enter(footer_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar_);
    layout->addWidget(card_, 1);

    // The order matters: _initPackageInfo() overwrites the whole status, so running it after the
    // check has begun could wipe out an answer already received. Both come last because build()
    // uses all the widgets created above.
    _initPackageInfo();
    run(_checkUpdate());
}

// Creates the box without a parent; it gets one when the constructor adds it to the card's column.
// The texts are left empty here and set in build().
QFrame* AboutUsPageState::makeUpdateBox() {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("updateBox"));
    auto* icon = new QLabel(box);
    icon->setPixmap(AppIcons::pixmap(AppIcons::Name::info, kUpdateOrange, 20, 2.0));
    updateTitle_ = new QLabel(box);
    updateTitle_->setObjectName(QStringLiteral("updateBoxTitle"));
    QFont bold = updateTitle_->font();
    bold.setWeight(QFont::Bold);
    updateTitle_->setFont(bold);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(icon);
    head->addWidget(updateTitle_, 1);
    updateVersions_ = new QLabel(box);
    updateVersions_->setObjectName(QStringLiteral("updateVersions"));
    // Version numbers read left to right in every language.
    updateVersions_->setLayoutDirection(Qt::LeftToRight);
    updateNow_ = new IconTextButton(box);
    updateNow_->setObjectName(QStringLiteral("updateNowButton"));
    updateNow_->setCursor(Qt::PointingHandCursor);
    updateNow_->setMinimumHeight(44);
    updateNow_->setIcon(AppIcons::icon(AppIcons::Name::download, Qt::white, 20));
    updateNow_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px; }"
                       "QPushButton:hover { background: %2; }")
            .arg(kUpdateOrange.name(), kUpdateOrange.darker(110).name()));
    // Reads the link on each click, so the button follows the latest status rather than the one
    // present when the box was made.
    connect(updateNow_, &QPushButton::clicked, this, [this] { openAboutLink(status_.appStoreLink()); });
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    layout->addLayout(head);
    layout->addWidget(updateVersions_);
    layout->addWidget(updateNow_);
    // The translucent fill has to be written with its alpha (HexArgb), since the plain colour name
    // drops it and would paint the box solid orange. The frame rule names the box by its object
    // name, so the border does not spread to the labels, which are frames too.
    QColor fill = kUpdateOrange;
    fill.setAlphaF(0.12);
    box->setStyleSheet(
        QStringLiteral("QFrame#updateBox { background: %1; border: 1px solid %2;"
                       " border-radius: 14px; } QLabel { color: %3; }")
            .arg(fill.name(QColor::HexArgb), kUpdateOrange.name(), kUpdateOrange.darker(130).name()));
    // An explicit hide keeps the box from appearing along with its parent, and it lets build()
    // recognise the first offer through isHidden().
    box->hide();
    return box;
}

// Makes a tile without a parent; the column takes it over later. The page is the context of the
// connection, so onTap is no longer called once the page is destroyed. The object name is the key
// that tile() looks up.
SettingsTile* AboutUsPageState::_buildContactTile(AppIcons::Name icon, const char* objectName,
                                                  std::function<void()> onTap) {
    auto* tile = new SettingsTile;
    tile->setObjectName(QString::fromLatin1(objectName));
    tile->setIcon(icon);
    tile->setSubtitleByOwnDirection(true);
    connect(tile, &SettingsTile::tapped, this, std::move(onTap));
    return tile;
}

// Searches the whole tree below the page, as the tiles sit inside the card and their entrance
// wrappers. Returns null for an unknown name.
SettingsTile* AboutUsPageState::tile(const QString& objectName) const {
    return findChild<SettingsTile*>(objectName);
}

// Uses the same desktop() test as build(), so the two must change together for this to return the
// visible button.
CheckUpdateButton* AboutUsPageState::checkButton() const {
    return desktop() ? cardCheck_ : barCheck_;
}

// Enters the installed version as both the local and the store version, so the page can name it
// before any answer arrives. Calling this later discards a newer version found by a check.
void AboutUsPageState::_initPackageInfo() {
    const VersionParser installed = MyPackageInfo::fromPlatform().parseVersion();
    status_ = VersionStatus(installed, installed, NewVersion::downloadPageLink());
    setState();
}

// The page may be destroyed while the answer is awaited, so after the co_await members are reached
// only through the guarded pointer, which turns null in that case. When the check throws, status_
// keeps its former value, and an update offered earlier stays on the page.
QCoro::Task<> AboutUsPageState::_checkUpdate() {
    QPointer<AboutUsPageState> page(this);
    checking_ = true;
    setState();
    std::exception_ptr failure;
    try {
        QCoro::Task<VersionStatus> asking = MyUpgradeAlert::newVersion().getVersionStatus();
        VersionStatus status = co_await std::move(asking);
        if (page) page->status_ = std::move(status);
    } catch (const std::exception& error) {
        qDebug().noquote() << "Error checking update: " + QString::fromUtf8(error.what());
        failure = std::current_exception();
    }
    // A late answer for a page that has gone is dropped.
    if (!page) co_return;
    // Both flags are set before setState(), so the page is never asked to rebuild with a finished
    // check and an outdated failure flag. A later success clears the failure.
    page->checking_ = false;
    page->checkFailed_ = bool(failure);
    page->setState();
    // A check that could not be made is said, never shown as "up to date".
    if (failure) CustomBanner::showFailure(page, failure);
}

void AboutUsPageState::build() {
    const ThemeData theme = ThemeService::baseTheme();
    const ThemeColors& colors = theme.colors;
    appBar_->setTitle(MyString::tr(QStringLiteral("About Us")));
    const bool onDesktop = desktop();
    barCheck_->setVisible(!onDesktop);
    barCheck_->setCompact(mobile());
    cardCheck_->setVisible(onDesktop);
    for (CheckUpdateButton* button : {barCheck_, cardCheck_}) button->setChecking(checking_);

    QColor tint = colors.primary;
    tint.setAlphaF(0.10);
    const QString logoSheet = QStringLiteral("QLabel#aboutLogo { background: %1; border-radius: 24px; }")
                                  .arg(tint.name(QColor::HexArgb));
    // Setting a style sheet makes Qt restyle the widget even when the text is the same, so it is
    // set only when the tint has changed.
    if (logo_->styleSheet() != logoSheet) logo_->setStyleSheet(logoSheet);
    QFont nameFont = theme.textStyle(TextStyleRole::headlineSmall).font;
    nameFont.setWeight(QFont::Bold);
    name_->setFont(nameFont);
    name_->setText(MyString::tr(QStringLiteral("logo")));
    version_->setText(MyString::tr(QStringLiteral("Version")) + QStringLiteral(" ") +
                      MyString::isolateLeftToRight(status_.localVersion().toString()));
    ThemeStyleSheet::setStyleProperty(version_, ThemeStyleSheet::kRoleProperty, "secondaryText");

    const bool offer = status_.canUpdate();
    // The test must come before the box is shown: it limits the fade to the change from hidden to
    // shown, and later builds with the same offer skip it. isHidden() concerns the box itself, so
    // it works even while the page is not on screen.
    if (offer && updateBox_->isHidden()) {
        updateBox_->show();
        StaggeredEntrance::fadeIn(updateBox_, std::chrono::milliseconds(300));
    }
    updateBox_->setVisible(offer);
    updateTitle_->setText(MyString::tr(QStringLiteral("New Version Available")));
    // Versions read left to right; the line starts where the box's title does.
    const QString lineStart = isRightToLeft() ? QString(QChar(0x200F)) : QString();
    // Both versions and the arrow form one isolated run. Isolated one by one, they could swap
    // places around the arrow in right-to-left text, and the update would seem to lead back to the
    // installed version.
    updateVersions_->setText(lineStart + MyString::isolateLeftToRight(status_.localVersion().toString() +
                                                                      QStringLiteral(" → ") +
                                                                      status_.storeVersion().toString()));
    updateNow_->setText(MyString::tr(QStringLiteral("Update Now")));
    // The note disappears during a repeated check, while an offer stays, since the offer depends
    // on status_ alone.
    upToDate_->setVisible(!offer && !checking_ && !checkFailed_);
    upToDate_->setText(QStringLiteral("✓ ") + MyString::tr(QStringLiteral("App is up to date")));
    upToDate_->setStyleSheet(QStringLiteral("color: %1;").arg(MaterialColors::green.name()));

    description_->setText(MyString::tr(QStringLiteral("About Description")));
    const QString logo = MyString::tr(QStringLiteral("logo"));
    rate_->setTitle(MyString::tr(QStringLiteral("Rate the app")));
    rate_->setSubtitle(
        MyString::tr(QStringLiteral("Enjoying tavok quilm"), {{QStringLiteral("logo"), logo}}));

    QFont headerFont = theme.textStyle(TextStyleRole::titleSmall).font;
    headerFont.setWeight(QFont::Bold);
    contactHeader_->setFont(headerFont);
    contactHeader_->setStyleSheet(QStringLiteral("color: %1;").arg(colors.primary.name()));
    contactHeader_->setText(MyString::tr(QStringLiteral("Contact Us")));
    website_->setTitle(MyString::tr(QStringLiteral("Website")));
    website_->setSubtitle(SupportContacts::webSite());
    email_->setTitle(MyString::tr(QStringLiteral("Email")));
    email_->setSubtitle(SupportContacts::contactEmail());
    phone_->setTitle(MyString::tr(QStringLiteral("Phone Number")));
    phone_->setSubtitle(MyString::formatPhone(SupportContacts::contactPhone()));
    whatsapp_->setTitle(MyString::tr(QStringLiteral("WhatsApp")));
    whatsapp_->setSubtitle(MyString::formatPhone(SupportContacts::whatsappNumber()));
    share_->setTitle(MyString::tr(QStringLiteral("App Share")));
    share_->setSubtitle(MyString::tr(QStringLiteral("tell your friends about the app")));

    // The first arg() fills %1 with the year; the second fills %2 and %3 together, so a percent
    // sign with a digit inside the name is not taken for a placeholder.
    footer_->setText(QStringLiteral("© %1 %2. %3")
                         .arg(QDate::currentDate().year())
                         .arg(logo, MyString::tr(QStringLiteral("All rights reserved"))));
    ThemeStyleSheet::setStyleProperty(footer_, ThemeStyleSheet::kRoleProperty, "secondaryText");
}

// The base constructor has already started the check before pageKey_ is set, and virtual calls
// made during it resolve to the base class, so nothing there may depend on the key.
AboutUsPage::AboutUsPage(const QString& pageKey, QWidget* parent)
    : AboutUsPageState(parent), pageKey_(pageKey) {}
