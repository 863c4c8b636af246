/*
 * Builds the help page once as a card of headings and tiles, then fills in its texts and colours
 * in build(). Each tile carries its own action: the web pages and contact links go to UriExtension
 * as detached tasks, while the feedback tile and its switch both end in showFeedbackButton().
 * Whether the feedback button is shown is kept in FeedbackService::buttonShown(), not in the page,
 * and build() reads it back into the switch. The static launchers need no page instance.
 */
#include "pages/settings/help_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "pages/auth/widgets/auth_app_bar.h"
#include "pages/auth/widgets/auth_card.h"
#include "pages/auth/widgets/staggered_entrance.h"
#include "pages/settings/settings_tile.h"
#include "services/uri_extension.h"
#include "shared/feedback/feedback_service.h"
#include "shared/toggle_switch.h"
#include "utils/app_settings.h"
#include "utils/assets.h"
#include "utils/local_s.h"
#include "utils/support_contacts.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kHelpPageIconSize = 72;

// Starts the launch and returns at once; whether the link was opened is not reported to the
// caller. The address is a parameter of the coroutine rather than a capture, because the lambda
// object is gone after this statement while the coroutine may still be suspended. A parameter is
// kept in the coroutine's own frame.
void openHelpLink(const QUrl& link) {
    engine::detach([](QUrl url) -> QCoro::Task<> {
        QCoro::Task<bool> opening = UriExtension::safeLaunchUrl(std::move(url));
        co_await std::move(opening);
    }(link));
}

}  // namespace

HelpPageState::HelpPageState(QWidget* parent) : HelpPageStateBase(parent) {
    setObjectName(QStringLiteral("HelpPage"));
    setAutoFillBackground(true);
    appBar_ = new AuthAppBar(this);
    card_ = new AuthCard(kCardMaxWidth, this, AuthCard::Placement::top);
    card_->column()->setContentsMargins(16, 20, 16, 20);
    card_->column()->setSpacing(4);

    helpIcon_ = new QLabel;
    helpIcon_->setObjectName(QStringLiteral("helpIcon"));
    helpIcon_->setAlignment(Qt::AlignCenter);
    howCanWeHelp_ = heading("howCanWeHelp");
    howCanWeHelp_->setAlignment(Qt::AlignCenter);
    resources_ = heading("resourcesHeading");
    docs_ = _buildContactTile(AppIcons::Name::menuBook, "docsTile", [] { engine::detach(launchDocs()); });
    // A tap on the tile passes no value and so flips the state, while the switch below passes the
    // state it was clicked to.
    feedback_ =
        _buildContactTile(AppIcons::Name::bugReport, "feedbackTile", [this] { showFeedbackButton(); });
    feedbackSwitch_ = new ToggleSwitch;
    feedbackSwitch_->setObjectName(QStringLiteral("feedbackSwitch"));
    connect(feedbackSwitch_, &ToggleSwitch::clicked, this, [this](bool on) { showFeedbackButton(on); });
    feedback_->setTrailing(feedbackSwitch_);
    legal_ = heading("legalHeading");
    terms_ =
        _buildContactTile(AppIcons::Name::gavel, "termsTile", [] { engine::detach(launchTermsOfService()); });
    privacy_ = _buildContactTile(AppIcons::Name::privacyTip, "privacyTile",
                                 [] { engine::detach(launchPrivacyPolicy()); });
    contact_ = heading("contactHeading");
    whatsapp_ = _buildContactTile(AppIcons::Name::phone, "whatsappTile", [] {
        openHelpLink(SupportContacts::whatsappChat(SupportContacts::whatsappNumber()));
    });
    whatsapp_->setPicture(QPixmap(Assets::path(QStringLiteral("icons/whatsapp.png"))));
    email_ = _buildContactTile(AppIcons::Name::mail, "emailTile", [] {
        openHelpLink(SupportContacts::mailLink(SupportContacts::supportEmail()));
    });
    phone_ = _buildContactTile(AppIcons::Name::phone, "phoneTile", [] {
        openHelpLink(SupportContacts::phoneLink(SupportContacts::supportPhone()));
    });
    website_ = _buildContactTile(AppIcons::Name::publicGlobe, "websiteTile",
                                 [] { openHelpLink(webSitePage(QString())); });
    // These four subtitles hold the number, mail address or site itself, so users can select them.
    for (SettingsTile* selectable : {whatsapp_, email_, phone_, website_})
        selectable->setSubtitleSelectable(true);

    QVBoxLayout* column = card_->column();
    // The entries come in one after another, in the order of the list below, which is also their
    // order on the page. With 13 entries the first starts at 200 ms and the last at 200 + 12 * 50
    // = 800 ms. A new tile has to be added to this list as well as created above.
    std::chrono::milliseconds delay = kEntranceStart;
    for (QWidget* entry :
         std::initializer_list<QWidget*>{helpIcon_, howCanWeHelp_, resources_, docs_, feedback_, legal_,
                                         terms_, privacy_, contact_, whatsapp_, email_, phone_, website_}) {
        StaggeredEntrance::addTo(column, entry, delay);
        delay += kEntranceStep;
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar_);
    layout->addWidget(card_, 1);
}

// Puts the address together from the configured domain and the current language, read at each
// call, so a link follows a language change without rebuilding the page. With the language code
// "en", "docs" gives the path "/en/docs" and an empty page gives "/en", with no slash at the end.
// The page name is passed without a leading slash.
QUrl HelpPageState::webSitePage(const QString& page) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(AppSettings::webDomain());
    QString path = QLatin1Char('/') + LocalS::languageCode();
    if (!page.isEmpty()) path += QLatin1Char('/') + page;
    url.setPath(path);
    return url;
}

// Not a coroutine itself: it hands on the task of safeLaunchUrl(), which the caller awaits or
// detaches. The two launchers below work the same way.
QCoro::Task<bool> HelpPageState::launchDocs() {
    return UriExtension::safeLaunchUrl(webSitePage(QStringLiteral("docs")));
}

QCoro::Task<bool> HelpPageState::launchTermsOfService() {
    return UriExtension::safeLaunchUrl(webSitePage(QStringLiteral("terms-of-service")));
}

QCoro::Task<bool> HelpPageState::launchPrivacyPolicy() {
    return UriExtension::safeLaunchUrl(webSitePage(QStringLiteral("privacy-policy")));
}

void HelpPageState::showFeedbackButton(std::optional<bool> show) {
    // A state that was never stored counts as hidden, so the first flip shows the button. An
    // explicit true or false is taken as it is, even when it equals the present state.
    const bool shown = show.value_or(!FeedbackService::buttonShown().value().value_or(false));
    // Stored before setState(), because build() sets the switch from this value and not from the
    // argument.
    FeedbackService::buttonShown().add(shown);
    setState();
    if (shown)
        FeedbackService::showFeedbackButton(this);
    else
        FeedbackService::hideFloatingButtonOverlay();
}

// Makes a tile with its icon and action but no texts; build() sets those. The connection has the
// page as its context, so it ends with the page and the action may use the page's members.
SettingsTile* HelpPageState::_buildContactTile(AppIcons::Name icon, const char* objectName,
                                               std::function<void()> onTap) {
    auto* tile = new SettingsTile;
    tile->setObjectName(QString::fromLatin1(objectName));
    tile->setIcon(icon);
    tile->setSubtitleByOwnDirection(true);
    connect(tile, &SettingsTile::tapped, this, std::move(onTap));
    return tile;
}

// Makes an empty heading; build() gives it its text, font and colour. It wraps, so a long
// translation grows downwards instead of widening the card.
QLabel* HelpPageState::heading(const char* objectName) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(objectName));
    label->setWordWrap(true);
    label->setContentsMargins(12, 16, 12, 4);
    return label;
}

// Searches all descendants by the object names given in the constructor, such as "docsTile".
// Returns null when no tile has that name.
SettingsTile* HelpPageState::tile(const QString& objectName) const {
    return findChild<SettingsTile*>(objectName);
}

// Holds everything that depends on language, theme or the feedback state, so that running it again
// brings the existing widgets up to date. It creates no widgets and can be repeated freely.
void HelpPageState::build() {
    const ThemeData theme = ThemeService::baseTheme();
    const ThemeColors& colors = theme.colors;
    appBar_->setTitle(MyString::tr(QStringLiteral("Help Center")));
    helpIcon_->setPixmap(AppIcons::pixmap(AppIcons::Name::supportAgent, colors.primary, kHelpPageIconSize,
                                          devicePixelRatioF()));
    QFont big = theme.textStyle(TextStyleRole::headlineSmall).font;
    big.setWeight(QFont::Bold);
    howCanWeHelp_->setFont(big);
    howCanWeHelp_->setText(MyString::tr(QStringLiteral("How can we help you")));
    QFont headerFont = theme.textStyle(TextStyleRole::titleSmall).font;
    headerFont.setWeight(QFont::Bold);
    const QString headerSheet = QStringLiteral("color: %1;").arg(colors.primary.name());
    const std::pair<QLabel*, const char*> headings[] = {
        {resources_, "Resources"}, {legal_, "Legal Information"}, {contact_, "Contact Support"}};
    for (const auto& [label, key] : headings) {
        label->setFont(headerFont);
        // Setting a style sheet makes Qt work out the widget's style again, so an unchanged one is
        // skipped.
        if (label->styleSheet() != headerSheet) label->setStyleSheet(headerSheet);
        label->setText(MyString::tr(QString::fromLatin1(key)));
    }

    docs_->setTitle(MyString::tr(QStringLiteral("Documentation")));
    docs_->setSubtitle(MyString::tr(QStringLiteral("Read comprehensive guides")));
    feedback_->setTitle(MyString::tr(QStringLiteral("Report a bug")));
    feedback_->setSubtitle(MyString::tr(QStringLiteral("Send a feedback report")));
    feedbackSwitch_->setChecked(FeedbackService::buttonShown().value().value_or(false));
    terms_->setTitle(MyString::tr(QStringLiteral("Terms of Service")));
    terms_->setSubtitle(MyString::tr(QStringLiteral("Read our Terms of Service")));
    privacy_->setTitle(MyString::tr(QStringLiteral("Privacy Policy")));
    privacy_->setSubtitle(MyString::tr(QStringLiteral("Read our Privacy Policy")));
    whatsapp_->setTitle(MyString::tr(QStringLiteral("WhatsApp Support")));
    // Only the shown text is formatted; the tile's action builds its link from the plain number.
    whatsapp_->setSubtitle(MyString::formatPhone(SupportContacts::whatsappNumber()));
    email_->setTitle(MyString::tr(QStringLiteral("Email Support")));
    email_->setSubtitle(SupportContacts::supportEmail());
    phone_->setTitle(MyString::tr(QStringLiteral("Phone Number")));
    phone_->setSubtitle(MyString::formatPhone(SupportContacts::supportPhone()));
    website_->setTitle(MyString::tr(QStringLiteral("Website")));
    website_->setSubtitle(SupportContacts::webSite());
}

HelpPage::HelpPage(const QString& pageKey, QWidget* parent) : HelpPageState(parent), pageKey_(pageKey) {}
