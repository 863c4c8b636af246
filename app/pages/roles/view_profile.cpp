/*
 * Shows the profile of one person, who is handed over with the route and stays the same for the
 * life of the page. The constructor builds either the full card or, without a person, a bare "User
 * not found". Labels with fixed wording are registered in translated_ with their key as they are
 * made, and translate() fills them in, so the wording can change without rebuilding. build()
 * repeats the translation, renews the look when needed and passes the current store to the badge.
 * The avatar grows from nothing through an animation that initState() starts.
 */
#include "pages/roles/view_profile.h"

#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "engine/async/detach.h"
#include "extensions/my_date_time.h"
#include "extensions/my_string.h"
#include "pages/roles/role_badge.h"
#include "pages/roles/staff_style.h"
#include "routing/go_router.h"
#include "routing/page_name.h"
#include "routing/routing_service.h"
#include "shared/avatars/user_avatar.h"
#include "shared/back_button.h"
#include "shared/image_viewer.h"
#include "shared/one_line_label.h"
#include "widgets/data_label.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kEmployeeProfileBarHeight = 56;
constexpr int kProfileCardMaxWidth = 600;
constexpr int kProfileAvatarSize = 120;
// The avatar inside its ring: 2 of ring and 2 of air on each side.
constexpr int kProfileAvatarFrame = kProfileAvatarSize + 8;

// Checks for the exact type first: value<User>() on an empty or foreign variant would return a
// default User, and the page would show a blank profile instead of "User not found".
std::optional<User> profileUserOf(const QVariant& extra) {
    if (extra.metaType() == QMetaType::fromType<User>()) return extra.value<User>();
    return std::nullopt;
}

}  // namespace

ViewProfileState::ViewProfileState(const RouterState& state, QWidget* parent)
    : ViewProfileStateBase(parent), user_(profileUserOf(state.extra)) {
    setObjectName(QStringLiteral("ViewProfile"));
    setAutoFillBackground(true);

    notFound_ = new QLabel(this);
    notFound_->setObjectName(QStringLiteral("userNotFound"));
    notFound_->setAlignment(Qt::AlignCenter);
    notFound_->setWordWrap(true);
    translated_ << qMakePair(notFound_, QStringLiteral("User not found"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeAppBar());
    // Without a person the page ends here, so the card, avatar, badge and sections are never made.
    // Methods that run later have to test for them before use.
    if (!user_) {
        column->addWidget(notFound_, 1);
        translate();
        return;
    }
    // With a person this label is a child of the page but in no layout, and would otherwise show
    // in the page's corner.
    notFound_->hide();

    card_ = new QFrame;
    card_->setObjectName(QStringLiteral("profileCard"));
    card_->setMaximumWidth(kProfileCardMaxWidth);
    auto* cardLayout = new QVBoxLayout(card_);
    cardLayout->setContentsMargins(24, 28, 24, 28);
    cardLayout->setSpacing(16);

    avatarFrame_ = new QWidget;
    avatarFrame_->setObjectName(QStringLiteral("profileAvatarFrame"));
    // Makes the plain widget paint what its style sheet says, here the ring.
    avatarFrame_->setAttribute(Qt::WA_StyledBackground);
    // An avatar without a picture gets an empty callback, since there is nothing to enlarge.
    // openAvatar() makes the same test.
    const bool hasPicture = user_->avatar && !user_->avatar->isEmpty();
    avatar_ = new UserAvatar(
        *user_, std::nullopt,
        hasPicture ? std::function<void()>([this] { openAvatar(); }) : std::function<void()>());
    auto* frameLayout = new QVBoxLayout(avatarFrame_);
    frameLayout->setContentsMargins(4, 4, 4, 4);
    frameLayout->addWidget(avatar_);
    // Starts at nothing, so the avatar is not seen at full size before the animation begins.
    avatarFrame_->setFixedSize(0, 0);
    auto* avatarBox = new QWidget;
    // Holds the final height of 128 from the start, so the badge and sections below do not move
    // while the avatar grows.
    avatarBox->setFixedHeight(kProfileAvatarFrame);
    auto* avatarRow = new QHBoxLayout(avatarBox);
    avatarRow->setContentsMargins(0, 0, 0, 0);
    avatarRow->addWidget(avatarFrame_, 0, Qt::AlignCenter);
    avatarScale_ = new QVariantAnimation(this);
    avatarScale_->setStartValue(0.0);
    avatarScale_->setEndValue(1.0);
    avatarScale_->setDuration(400);
    // This curve runs past the end value before it settles, so the frame is for a moment larger
    // than its final size.
    avatarScale_->setEasingCurve(QEasingCurve::OutBack);
    connect(avatarScale_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // The value arrives with the curve already applied: 0.5 gives a side of 64 and a radius of
        // 32, and the end value 1.0 gives 128 and 64. Half the side as radius keeps the frame
        // round at every step.
        const int side = std::max(0, int(kProfileAvatarFrame * value.toDouble()));
        avatarFrame_->setFixedSize(side, side);
        // A style sheet is replaced whole, so the ring has to be added again at each step.
        // applyLook() leaves it in the "ring" property in the current theme's colour.
        avatarFrame_->setStyleSheet(
            QStringLiteral("QWidget#profileAvatarFrame { border-radius: %1px; }").arg(side / 2) +
            avatarFrame_->property("ring").toString());
    });

    // Without a current store the badge gets an empty one; build() hands it the store again each
    // time.
    badge_ = new RoleBadge(*user_, store.value_or(Store{}), true);
    auto* badgeRow = new QHBoxLayout;
    badgeRow->addStretch(1);
    badgeRow->addWidget(badge_);
    badgeRow->addStretch(1);

    contactSection_ = new QWidget;
    personalSection_ = new QWidget;
    for (QWidget* section : {contactSection_, personalSection_}) {
        // fillSections() casts these layouts back to QVBoxLayout, so their type must not change
        // here alone.
        auto* layout = new QVBoxLayout(section);
        layout->setContentsMargins(0, 8, 0, 0);
        layout->setSpacing(6);
    }
    cardLayout->addWidget(avatarBox);
    cardLayout->addLayout(badgeRow);
    cardLayout->addWidget(contactSection_);
    cardLayout->addWidget(personalSection_);
    cardLayout->addStretch(1);
    fillSections();

    auto* body = new QWidget;
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(16, 16, 16, 24);
    bodyLayout->addStretch(1);
    // The card takes nearly all the width until it reaches its maximum of 600; what is left goes
    // to the two sides in equal parts. A body 1000 wide has 968 inside its margins, which leaves
    // 184 on each side.
    bodyLayout->addWidget(card_, 100);
    bodyLayout->addStretch(1);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("profileScroll"));
    scroll_->setWidget(body);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which switches the filling on. With both this and the viewport
    // unfilled, the page's own background shows around the card.
    body->setAutoFillBackground(false);
    column->addWidget(scroll_, 1);
    // Comes last, because it reaches just the labels that exist by now.
    translate();
}

// Used with and without a person, so it must not rely on user_; the title gets its text from
// translate().
QWidget* ViewProfileState::makeAppBar() {
    appBar_ = new QWidget;
    appBar_->setObjectName(QStringLiteral("appBar"));
    appBar_->setFixedHeight(kEmployeeProfileBarHeight);
    back_ = new BackButton(appBar_);
    // A name of any length stays on the bar, cut where its space ends.
    title_ = new OneLineLabel(appBar_);
    title_->setObjectName(QStringLiteral("profileTitle"));
    title_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("appBarTitle"));
    title_->setCentred(true);
    auto* row = new QHBoxLayout(appBar_);
    row->setContentsMargins(8, 0, 8, 0);
    row->addWidget(back_);
    row->addWidget(title_, 1);
    // As wide as the back button, so the title stands in the middle.
    row->addSpacing(BackButton::kSize);
    return appBar_;
}

// The title stays empty until translate() runs, which looks up the key registered here.
QWidget* ViewProfileState::_buildSectionHeader(const QString& titleKey) {
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 8, 0, 4);
    column->setSpacing(6);
    auto* title = new QLabel;
    title->setObjectName(QStringLiteral("profileSectionTitle"));
    translated_ << qMakePair(title, titleKey);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(title);
    column->addWidget(divider);
    return header;
}

// Makes an icon beside a label and its value. The label is registered for translation, while the
// value is shown as given, so a value that is itself a word to translate needs an entry of its own
// in translated_, as the account status has.
QWidget* ViewProfileState::_buildInfoTile(const QString& labelKey, const QString& value, AppIcons::Name icon,
                                          std::optional<QColor> valueColor,
                                          std::optional<Qt::LayoutDirection> valueDirection) {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    auto* tile = new QWidget;
    tile->setObjectName(QStringLiteral("infoTile"));
    // Lets infoTile() find the tile by its key, whatever the language shown.
    tile->setProperty("labelKey", labelKey);
    auto* badge = new QLabel;
    badge->setObjectName(QStringLiteral("infoTileIcon"));
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(AppIcons::pixmap(icon, colors.primary, 20, devicePixelRatioF()));
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("infoTileLabel"));
    translated_ << qMakePair(label, labelKey);
    auto* shown = new DataLabel(value);
    shown->setObjectName(QStringLiteral("infoTileValue"));
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A sheet set on the label itself goes before the page's sheet, so this colour holds against
    // the general one for values in applyLook().
    if (valueColor) shown->setStyleSheet(QStringLiteral("color: %1;").arg(valueColor->name()));
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(label);
    if (valueDirection) {
        // The label's own direction rather than invisible marks, so a copied
        // e-mail or number is exactly the stored one. A line of its own keeps
        // it at the reading start: an aligned item would follow the label's
        // direction instead of the page's.
        shown->setLayoutDirection(*valueDirection);
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(shown);
        line->addStretch();
        words->addLayout(line);
    } else {
        words->addWidget(shown);
    }
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(14);
    row->addWidget(badge, 0, Qt::AlignTop);
    row->addLayout(words, 1);
    return tile;
}

// Needs a person, and is meant to run once: it adds to the layouts without clearing them, so a
// second call would double the tiles.
void ViewProfileState::fillSections() {
    const User& person = *user_;
    auto* contact = static_cast<QVBoxLayout*>(contactSection_->layout());
    // A value that is there counts, even when empty.
    const bool anyContact = person.email || person.phoneNumber || person.address;
    // The header is added even to a hidden section; infoTile() skips hidden sections.
    contactSection_->setVisible(anyContact);
    contact->addWidget(_buildSectionHeader(QStringLiteral("Contact Info")));
    if (person.email)
        contact->addWidget(_buildInfoTile(QStringLiteral("Email"), *person.email, AppIcons::Name::mail,
                                          std::nullopt, Qt::LeftToRight));
    if (person.phoneNumber)
        contact->addWidget(_buildInfoTile(QStringLiteral("Phone Number"), *person.phoneNumber,
                                          AppIcons::Name::phone, std::nullopt, Qt::LeftToRight));
    // An address without a display name still gets its tile, with an empty value.
    if (person.address)
        contact->addWidget(_buildInfoTile(QStringLiteral("Address"),
                                          person.address->display_name.value_or(QString()),
                                          AppIcons::Name::place));

    auto* personal = static_cast<QVBoxLayout*>(personalSection_->layout());
    personal->addWidget(_buildSectionHeader(QStringLiteral("Personal Info")));
    // Unlike the contact values, an empty occupation gets no tile.
    if (person.occupation && !person.occupation->isEmpty())
        personal->addWidget(
            _buildInfoTile(QStringLiteral("Occupation"), *person.occupation, AppIcons::Name::work));
    if (person.dateOfBirth)
        personal->addWidget(_buildInfoTile(QStringLiteral("Date of Birth"),
                                           MyDateTime::formatDate(*person.dateOfBirth),
                                           AppIcons::Name::cake));
    if (person.createdAt)
        personal->addWidget(_buildInfoTile(QStringLiteral("Joined on"),
                                           MyDateTime::formatDate(*person.createdAt),
                                           AppIcons::Name::calendarToday));
    const ThemeColors colors = ThemeService::baseTheme().colors;
    // Made for every person, so the personal section is never left with its header alone. The
    // value is empty at first because "Active" and "Inactive" are translated like labels.
    QWidget* status = _buildInfoTile(QStringLiteral("Account Status"), QString(),
                                     person.active ? AppIcons::Name::verifiedUser : AppIcons::Name::personOff,
                                     person.active ? StaffStyle::active() : colors.hint);
    // The new name sets this value apart from the others, and the next statement already looks it
    // up by that name. Code that treats all values alike has to list both names, as translate(),
    // infoValue() and the style sheet do.
    status->findChild<QLabel*>(QStringLiteral("infoTileValue"))
        ->setObjectName(QStringLiteral("accountStatus"));
    translated_ << qMakePair(status->findChild<QLabel*>(QStringLiteral("accountStatus")),
                             person.active ? QStringLiteral("Active") : QStringLiteral("Inactive"));
    personal->addWidget(status);
}

// Takes the untranslated key, such as "Email", and gives null when there is no such tile or its
// section is hidden.
QWidget* ViewProfileState::infoTile(const QString& labelKey) const {
    for (QWidget* section : {contactSection_, personalSection_}) {
        // isVisibleTo() asks whether the section would show along with the page, so the answer is
        // right before the page itself is on the screen. The null test covers a page without a
        // person.
        if (!section || !section->isVisibleTo(this)) continue;
        for (QWidget* tile : section->findChildren<QWidget*>(QStringLiteral("infoTile")))
            if (tile->property("labelKey").toString() == labelKey) return tile;
    }
    return nullptr;
}

// Returns an empty string both for a missing tile and for an empty value; infoTile() tells the two
// apart.
QString ViewProfileState::infoValue(const QString& labelKey) const {
    QWidget* tile = infoTile(labelKey);
    if (!tile) return {};
    // The icon and the caption are labels as well, so the value has to be picked out by its object
    // name.
    for (QLabel* value : tile->findChildren<QLabel*>())
        if (value->objectName() == QLatin1String("infoTileValue") ||
            value->objectName() == QLatin1String("accountStatus"))
            return value->text();
    return {};
}

void ViewProfileState::openAvatar() {
    if (!user_ || !user_->avatar || user_->avatar->isEmpty()) return;
    PageName::NavigationOptions options;
    options.extra = QVariant::fromValue(PhotoViewerArgs(*user_->avatar));
    engine::detach(PageName(PageName::imageViewer).pushNamed(std::move(options)));
}

void ViewProfileState::initState() {
    ViewProfileStateBase::initState();
    // There is no animation without a person.
    if (avatarScale_) avatarScale_->start();
}

// Sets every text that depends on the language, and can be repeated at will. A person's name is
// shown as it is; the title is translated just when there is no person.
void ViewProfileState::translate() {
    title_->setFullText(user_ ? user_->displayName() : MyString::tr(QStringLiteral("User Profile")));
    for (const auto& [label, key] : translated_) label->setText(MyString::tr(key));
    // Values start where the line starts, Latin ones in an Arabic page too.
    const Qt::Alignment start = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    // The side is worked out from the page's direction and made absolute. Without AlignAbsolute,
    // Qt would mirror it by the label's own direction: in an Arabic page AlignRight on a
    // right-to-left address would end up on the left.
    for (QLabel* value : findChildren<QLabel*>())
        if (value->objectName() == QLatin1String("infoTileValue") ||
            value->objectName() == QLatin1String("accountStatus"))
            value->setAlignment(start | Qt::AlignAbsolute | Qt::AlignVCenter);
}

void ViewProfileState::build() {
    translate();
    applyLook();
    // The badge follows the current store.
    if (badge_ && user_) badge_->setPerson(*user_, store.value_or(Store{}));
}

void ViewProfileState::applyLook() {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    const bool wide = desktop();
    // The width is part of the key because the card looks different: on the desktop it has a
    // surface and a border of its own, elsewhere it takes the page's background and no border.
    const QString key =
        colors.background.name() + (wide ? u'w' : u'n') + QString::number(devicePixelRatioF());
    if (key == lookKey_) return;
    lookKey_ = key;
    QPalette page = palette();
    page.setColor(QPalette::Window, colors.background);
    setPalette(page);
    // Kept as a property, so that each step of the animation can read the ring without working out
    // the theme again.
    if (avatarFrame_)
        avatarFrame_->setProperty(
            "ring",
            QStringLiteral("QWidget#profileAvatarFrame { border: 2px solid %1; background: transparent; }")
                .arg(StaffStyle::rgba(colors.primary, 0.2)));
    // A running animation picks up the new ring at its next step. At rest nothing else would apply
    // it, so it is set here with the present width: 128 gives a radius of 64.
    if (avatarFrame_ && avatarScale_->state() != QAbstractAnimation::Running)
        avatarFrame_->setStyleSheet(QStringLiteral("QWidget#profileAvatarFrame { border-radius: %1px; }")
                                        .arg(avatarFrame_->width() / 2) +
                                    avatarFrame_->property("ring").toString());
    // The eight values follow the order of their numbers; %1 colours both the title and the
    // values. The icon's radius of 20 is half its fixed 40, which makes its background a circle.
    setStyleSheet(
        QStringLiteral(
            "QLabel#profileTitle { color: %1; font-size: 20px; font-weight: 600; }"
            "QLabel#userNotFound { color: %2; font-size: 16px; }"
            "QFrame#profileCard { background: %3; border: %4; border-radius: 16px; }"
            "QLabel#profileSectionTitle { color: %5; font-size: 16px; font-weight: 700; }"
            "QLabel#infoTileIcon { background: %6; border-radius: 20px; }"
            "QLabel#infoTileLabel { color: %7; font-size: 12px; }"
            "QLabel#infoTileValue, QLabel#accountStatus { color: %1; font-size: 16px; font-weight: 500; }"
            "QFrame[frameShape=\"HLine\"] { border: none; background: %8; max-height: 1px; }")
            .arg(colors.onSurface.name(), colors.secondaryText.name(),
                 wide ? colors.surface.name() : colors.background.name(),
                 wide ? QStringLiteral("1px solid ") + StaffStyle::rgba(colors.border, 0.8)
                      : QStringLiteral("none"),
                 colors.primary.name(), StaffStyle::rgba(colors.primaryLight, 0.3), colors.hint.name(),
                 colors.border.name()));
}

ViewProfile::ViewProfile(const RouterState& state, const QString& pageKey, QWidget* parent)
    : ViewProfileState(state, parent), pageKey_(pageKey) {}
