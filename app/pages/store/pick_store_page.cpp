/*
 * Lists the user's stores and invitations, and carries out a choice, a scan of an invitation or
 * the creation of a first store. The constructor makes the fixed widgets once; build() fills them
 * from the user, the start link and the busy flag, and runs again after setState(). syncTiles()
 * matches the tile widgets to the wanted entries, and a tile that settles asks for another build.
 * Choosing and creating are coroutines that watch the page through a QPointer, set the busy flag
 * before their first wait and clear it at the end or through failed(). Both change the local store
 * id, then wait for the app-wide streams to show the result before they navigate.
 */
#include "pages/store/pick_store_page.h"

#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "engine/async/first_where.h"
#include "engine/async/within_limit.h"
#include "extensions/my_string.h"
#include "pages/auth/widgets/auth_card.h"
#include "pages/auth/widgets/language_theme_row.h"
#include "pages/auth/widgets/staggered_entrance.h"
#include "pages/store/pick_store_tile.h"
#include "routing/page_name.h"
#include "routing/routing_service.h"
#include "services/auth_service.h"
#include "services/dynamic_link_service.h"
#include "services/failure_text.h"
#include "services/geo/geo_coding_service.h"
#include "services/roles_service.h"
#include "services/store_service.h"
#include "services/uri_extension.h"
#include "shared/avatars/user_avatar.h"
#include "shared/borders/animated_border.h"
#include "shared/borders/running_border.h"
#include "shared/home/home_builder.h"
#include "shared/icon_text_button.h"
#include "shared/one_line_label.h"
#include "shared/shimmer_overlay.h"
#include "shared/toasts/custom_banner.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

using namespace std::chrono_literals;

namespace {

constexpr int kPickStoreBarHeight = 56;
constexpr int kPickStoreAvatarSize = 60;
constexpr qreal kPickStoreCardRadius = 16;
// One turn of the busy border.
constexpr std::chrono::milliseconds kPickStoreBusyTurn{2000};
// The tile at position n enters after 300 + n * 50 ms, so the third one (n = 2) starts at 400 ms.
constexpr std::chrono::milliseconds kPickStoreFirstTile{300};
constexpr std::chrono::milliseconds kPickStoreTileStep{50};
constexpr int kPickStoreEmptyCircle = 112;

// Identifies a tile across builds. The prefix keeps a store and an invitation with the same id
// apart, and the role is part of the key, so a changed role gets a new tile. The invitation's
// token is left out: a new token keeps the tile, and onStoreTap() reads the token from
// shownEntries_ instead.
QString pickStoreKey(const PickStorePageState::Entry& entry) {
    return (entry.invite ? QStringLiteral("invite:") : QStringLiteral("store:")) + entry.storeId + u':' +
           entry.role.name();
}

// The label has no parent yet; the layout the caller adds it to gives it one.
QLabel* pickStoreBoldLabel(int pixelSize) {
    auto* label = new QLabel;
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Bold);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// Most texts, all icons and the theme's colours are left to build(), so a change of language,
// theme or width needs no new widgets.
PickStorePageState::PickStorePageState(QWidget* parent) : PickStorePageStateBase(parent) {
    setObjectName(QStringLiteral("PickStorePage"));
    setAutoFillBackground(true);

    scroll_ = new AuthCard(kCardWidth, this);
    QVBoxLayout* column = scroll_->column();
    const auto enter = [column](QWidget* child, std::chrono::milliseconds delay) {
        StaggeredEntrance::addTo(column, child, delay);
    };

    auto* topRow = new QWidget;
    auto* topLayout = new QHBoxLayout(topRow);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topSignOut_ = makeSignOut(QStringLiteral("signOutButton"));
    topLayout->addWidget(topSignOut_);
    topRow_ = new LanguageThemeRow([this] { switchMode(); });
    topLayout->addWidget(topRow_, 1);
    enter(topRow, 0ms);
    enter(makeWelcome(), StaggeredEntrance::kStep);

    title_ = pickStoreBoldLabel(24);
    title_->setObjectName(QStringLiteral("pickStoreTitle"));
    enter(title_, 2 * StaggeredEntrance::kStep);
    subtitle_ = new QLabel;
    subtitle_->setObjectName(QStringLiteral("pickStoreSubtitle"));
    subtitle_->setWordWrap(true);
    enter(subtitle_, 2 * StaggeredEntrance::kStep);

    // The empty view and the list both stand in the column for good; build() shows one of them at
    // a time.
    enter(makeEmptyView(), kPickStoreFirstTile);
    list_ = new QWidget;
    list_->setObjectName(QStringLiteral("pickStoreList"));
    listColumn_ = new QVBoxLayout(list_);
    listColumn_->setContentsMargins(0, 4, 0, 4);
    listColumn_->setSpacing(10);
    // The header is a child of list_ but in no layout yet: syncTiles() places it before the first
    // invitation, whose position is not known here.
    invitesHeader_ = new QWidget(list_);
    auto* header = new QVBoxLayout(invitesHeader_);
    header->setContentsMargins(0, 6, 0, 0);
    header->setSpacing(10);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    header->addWidget(divider);
    invitesTitle_ = pickStoreBoldLabel(18);
    invitesTitle_->setObjectName(QStringLiteral("invitesTitle"));
    header->addWidget(invitesTitle_);
    invitesHeader_->hide();
    // Until the start link is read, the list only promises what comes.
    list_->setMinimumHeight(72);
    // Lies over the list until readStartLink() sets linkRead_, whether or not a link was found.
    listShimmer_ = new ShimmerOverlay(list_);
    column->addWidget(list_);
    enter(makeButtons(), kPickStoreFirstTile + 2 * StaggeredEntrance::kStep);

    // The busy sign: a segment turning round the card, over everything in it.
    busyBorder_ = new AnimatedBorder(nullptr, kPickStoreBusyTurn, runningBorder(false, kPickStoreCardRadius),
                                     scroll_->card());
    busyBorder_->setObjectName(QStringLiteral("pickStoreBusyBorder"));
    // The border covers the whole card even when it is at rest, so it must let clicks through to
    // the widgets under it.
    busyBorder_->setAttribute(Qt::WA_TransparentForMouseEvents);
    busyBorder_->hide();
    // The border is in no layout, so eventFilter() has to give it the card's size on each resize.
    scroll_->card()->installEventFilter(this);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(makeAppBar());
    page->addWidget(scroll_, 1);
}

PickStorePageState::~PickStorePageState() {
    // The tiles outlive this part of the page while it is taken down, and a
    // store's answer may still reach them then: they no longer call back.
    for (StaggeredEntrance* entrance : std::as_const(entrances_)) entrance->child()->disconnect(this);
}

// The list does not wait for the link: tiles from the profile can show at once, and invitations
// from the link join them in a later build.
void PickStorePageState::initState() {
    PickStorePageStateBase::initState();
    // Once per page state.
    run(readStartLink());
}

QWidget* PickStorePageState::makeAppBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setFixedHeight(kPickStoreBarHeight);
    barTitle_ = new QLabel(bar);
    barTitle_->setObjectName(QStringLiteral("pickStoreBarTitle"));
    barTitle_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("appBarTitle"));
    barTitle_->setAlignment(Qt::AlignCenter);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 16, 0);
    row->addWidget(barTitle_, 1);
    return bar;
}

// Called twice, for the top row and for the welcome row. Both buttons exist all the time; build()
// shows the one that suits the width and applyLook() gives them text and icon.
QPushButton* PickStorePageState::makeSignOut(const QString& name) {
    auto* button = new IconTextButton;
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The guards take the user away once signed out.
    connect(button, &QPushButton::clicked, this, [] { engine::detach(AuthService::signOut()); });
    return button;
}

QWidget* PickStorePageState::makeWelcome() {
    auto* welcomeRow = new QWidget;
    auto* row = new QHBoxLayout(welcomeRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    avatar_ = new UserAvatar(user, kPickStoreAvatarSize, [] { UserAvatar::go2Profile(); });
    avatar_->setObjectName(QStringLiteral("pickStoreAvatar"));
    welcome_ = new QLabel;
    welcome_->setObjectName(QStringLiteral("welcomeText"));
    // A name in another script than the interface keeps to the line's start.
    userName_ = new OneLineLabel;
    userName_->setObjectName(QStringLiteral("userName"));
    QFont nameFont = userName_->font();
    nameFont.setPixelSize(18);
    nameFont.setWeight(QFont::Bold);
    userName_->setFont(nameFont);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addStretch(1);
    words->addWidget(welcome_);
    words->addWidget(userName_);
    words->addStretch(1);
    welcomeSignOut_ = makeSignOut(QStringLiteral("welcomeSignOutButton"));
    row->addWidget(avatar_, 0, Qt::AlignVCenter);
    row->addLayout(words, 1);
    row->addWidget(welcomeSignOut_, 0, Qt::AlignVCenter);
    return welcomeRow;
}

QWidget* PickStorePageState::makeEmptyView() {
    emptyView_ = new QWidget;
    emptyView_->setObjectName(QStringLiteral("noStoresView"));
    auto* column = new QVBoxLayout(emptyView_);
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(14);
    emptyIcon_ = new QLabel;
    emptyIcon_->setFixedSize(kPickStoreEmptyCircle, kPickStoreEmptyCircle);
    emptyIcon_->setAlignment(Qt::AlignCenter);
    emptyText_ = new QLabel;
    emptyText_->setObjectName(QStringLiteral("noStoresText"));
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyText_->setWordWrap(true);
    column->addWidget(emptyIcon_, 0, Qt::AlignHCenter);
    column->addWidget(emptyText_);
    return emptyView_;
}

// The stretches set here, 1 to 5, are those for the two buttons side by side; build() changes the
// first one when the create button is hidden.
QWidget* PickStorePageState::makeButtons() {
    auto* buttons = new QWidget;
    buttonsRow_ = new QHBoxLayout(buttons);
    buttonsRow_->setContentsMargins(0, 8, 0, 0);
    buttonsRow_->setSpacing(12);
    join_ = new IconTextButton;
    join_->setObjectName(QStringLiteral("joinStoreButton"));
    join_->setCursor(Qt::PointingHandCursor);
    join_->setIconSize({24, 24});
    // On a narrow card the scanner button, then only an icon, gives its room
    // to the create button's text down to a square around the icon.
    join_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    join_->setMinimumWidth(56);
    ThemeStyleSheet::setStyleProperty(join_, ThemeStyleSheet::kVariantProperty, QStringLiteral("outlined"));
    connect(join_, &QPushButton::clicked, this, &PickStorePageState::joinStore);
    create_ = new QPushButton;
    create_->setObjectName(QStringLiteral("createStoreButton"));
    create_->setCursor(Qt::PointingHandCursor);
    connect(create_, &QPushButton::clicked, this, &PickStorePageState::createNewStore);
    buttonsRow_->addWidget(join_, 1);
    buttonsRow_->addWidget(create_, 5);
    return buttons;
}

// ---- Lists ------------------------------------------------------------

QList<PickStorePageState::Entry> PickStorePageState::storesOf(const User& user) {
    QList<Entry> entries;
    // The two values given leave invite false and the token empty, which marks the entry as a
    // store the user belongs to.
    for (const auto& [id, role] : user.stores) entries.append({id, role});
    return entries;
}

// Merges by store id, so a store has at most one invitation in the result, and the map returns
// them sorted by id. For example, when the profile invites to store A with one role and the link
// to A with another, one entry for A remains, with the link's role and token.
QList<PickStorePageState::Entry> PickStorePageState::invitesOf(const User& user,
                                                               const std::optional<QUrl>& link) {
    std::map<QString, Entry> merged;
    for (const auto& [id, role] : user.invites) merged.insert_or_assign(id, Entry{id, role, true});
    // Must come after the profile's invitations, since the later insert_or_assign replaces the
    // earlier entry. Entries from the profile alone keep an empty token.
    if (link) {
        if (const auto fromLink = UriExtension::storeInvite(*link)) {
            const QString token = UriExtension::storeInviteToken(*link);
            for (auto it = fromLink->cbegin(); it != fromLink->cend(); ++it)
                merged.insert_or_assign(it.key(), Entry{it.key(), it.value(), true, token});
        }
    }
    // Filtering after the merge applies the same rule to both sources: an entry without a store id
    // is dropped, and so is one for a store the user is already in.
    QList<Entry> entries;
    for (const auto& [id, entry] : merged)
        if (!id.isEmpty() && !user.stores.contains(id)) entries.append(entry);
    return entries;
}

// A missing user counts as having no stores, so build() shows the empty view until there is one.
bool PickStorePageState::noStores(const std::optional<User>& user) {
    return !user || (user->stores.empty() && user->invites.empty());
}

// Goes through shownEntries_ because the hash has no order of its own. The cast holds since
// syncTiles() puts only PickStoreTile widgets into the entrances it stores.
QList<PickStoreTile*> PickStorePageState::tiles() const {
    QList<PickStoreTile*> shown;
    for (const Entry& entry : shownEntries_)
        if (StaggeredEntrance* entrance = entrances_.value(pickStoreKey(entry)))
            shown << static_cast<PickStoreTile*>(entrance->child());
    return shown;
}

// The invite flag is needed beside the id, as a store and an invitation are separate tiles.
// Returns null when no such tile is listed.
PickStoreTile* PickStorePageState::tileOf(const QString& storeId, bool invite) const {
    for (PickStoreTile* tile : tiles())
        if (tile->storeId() == storeId && tile->invite() == invite) return tile;
    return nullptr;
}

// An empty list must answer false here, because all_of is true for no elements; noStores() covers
// that case. With two tiles of which one is unavailable the answer is false too, and the user can
// still choose the other.
bool PickStorePageState::nothingToChoose() const {
    const QList<PickStoreTile*> listed = tiles();
    return !listed.isEmpty() && std::all_of(listed.cbegin(), listed.cend(),
                                            [](const PickStoreTile* tile) { return tile->unavailable(); });
}

QWidget* PickStorePageState::card() const {
    return scroll_->card();
}

// Must follow the same desktop() test as the visibility set in build(), or it would return the
// hidden button.
QPushButton* PickStorePageState::signOutButton() const {
    return desktop() ? welcomeSignOut_ : topSignOut_;
}

void PickStorePageState::syncTiles(const QList<Entry>& wanted) {
    // build() runs often, on each resize for instance, and an unchanged list must not be laid out
    // again. The comparison includes the token, so a new token alone passes this check and updates
    // shownEntries_.
    if (wanted == shownEntries_) return;
    // Tiles that stay keep their widget and their watch of the store; the
    // order is laid out anew.
    QHash<QString, StaggeredEntrance*> kept;
    while (QLayoutItem* item = listColumn_->takeAt(0)) delete item;
    // Counts tiles only, not the header, so the header causes no gap in the entrance delays.
    int index = 0;
    bool invitesStarted = false;
    for (const Entry& entry : wanted) {
        // Relies on build() passing the stores before the invitations: the header goes in once, in
        // front of the first invitation.
        if (entry.invite && !invitesStarted) {
            invitesStarted = true;
            listColumn_->addWidget(invitesHeader_);
        }
        const QString key = pickStoreKey(entry);
        // Taking the entry out of entrances_ leaves there, after the loop, just the tiles that are
        // no longer wanted.
        StaggeredEntrance* entrance = entrances_.take(key);
        if (!entrance) {
            auto* tile = new PickStoreTile(
                entry.storeId, entry.role, entry.invite,
                [this](const Store& store, Role role, bool invite) { onStoreTap(store, role, invite); },
                list_);
            // A tile that settles may change the answer of nothingToChoose(), and with it the
            // subtitle and the create button, so the page is built again.
            connect(tile, &PickStoreTile::settled, this, [this] { setState(); });
            entrance = new StaggeredEntrance(tile, kPickStoreFirstTile + index * kPickStoreTileStep, list_);
        }
        listColumn_->addWidget(entrance);
        kept.insert(key, entrance);
        ++index;
    }
    invitesHeader_->setVisible(invitesStarted);
    // What is left was not taken by the loop. It must be deleted before the map is replaced, since
    // the map holds the last pointers to it that this class has.
    for (StaggeredEntrance* gone : std::as_const(entrances_)) delete gone;
    entrances_ = kept;
    shownEntries_ = wanted;
}

// ---- Build ------------------------------------------------------------

void PickStorePageState::build() {
    QList<Entry> entries;
    if (user) entries = storesOf(*user) + invitesOf(*user, link_);
    // Someone whose only invitation comes from the link also counts as having no stores, so that
    // entry is cleared and the empty view shows in place of the list.
    if (noStores()) entries.clear();
    syncTiles(entries);
    // Needs the tiles syncTiles() has just set, as nothingToChoose() asks them and not the
    // entries. The two cases differ below: both offer to create a store, but only noStores() hides
    // the list.
    const bool none = noStores() || nothingToChoose();

    barTitle_->setText(MyString::tr(QStringLiteral("Select Store")));
    topRow_->setDark(isDark);
    topSignOut_->setVisible(!desktop());
    welcomeSignOut_->setVisible(desktop());
    avatar_->setUser(user);
    welcome_->setText(MyString::tr(QStringLiteral("Welcome back")));
    userName_->setFullText(user ? user->displayName() : QString());
    title_->setText(MyString::tr(QStringLiteral("Select your store")));
    subtitle_->setText(MyString::tr(none ? QStringLiteral("It seems that you do not have a store yet")
                                         : QStringLiteral("Required step")));
    // Tiles that cannot be chosen stay listed, each saying why.
    emptyView_->setVisible(noStores());
    emptyText_->setText(MyString::tr(QStringLiteral("No stores available")));
    list_->setVisible(!noStores());
    listShimmer_->setVisible(!linkRead_);
    list_->setMinimumHeight(linkRead_ ? 0 : 72);
    invitesTitle_->setText(MyString::tr(QStringLiteral("Invites")));

    // Alone, "Join a store" spans the row with its text; beside "Create a
    // new store" it is only its icon.
    join_->setText(none ? QString() : MyString::tr(QStringLiteral("Join a store")));
    // Keeps the button's meaning readable when it shows only its icon.
    join_->setToolTip(MyString::tr(QStringLiteral("Join a store")));
    create_->setText(MyString::tr(QStringLiteral("Create a new store")));
    create_->setVisible(none);
    // With both buttons shown, the scanner button gets about one sixth of the row (1 of 1 + 5),
    // though not less than its minimum width. Alone, its factor does not matter against a hidden
    // neighbour.
    buttonsRow_->setStretchFactor(join_, none ? 1 : 5);

    // Comes before applyLook(), which colours the scanner icon by whether the button is enabled,
    // and that follows from the card's state set here.
    showBusy();
    applyLook();
}

// Called from setBusy() for an immediate effect and from build() to keep the widgets in step with
// the flag. A border with a segment length is the running one, so it is replaced only when the
// flag and the border disagree, and repeated builds leave a turning border alone.
void PickStorePageState::showBusy() {
    scroll_->card()->setEnabled(!busy_);
    busyBorder_->setVisible(busy_);
    if (busyBorder_->border().segmentLength().has_value() != busy_)
        busyBorder_->setBorder(runningBorder(busy_, kPickStoreCardRadius));
}

// Runs in each build. The style sheets are compared before they are set, because setting one makes
// Qt work out the widget's style again even when the text is the same.
void PickStorePageState::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    const ThemeColors& colors = theme.colors;
    const int margin = desktop() ? 24 : 8;
    scroll_->setOuterMargin(margin);
    const int padding = desktop() ? AuthCard::kPadding : 20;
    scroll_->column()->setContentsMargins(padding, padding, padding, padding);
    for (QPushButton* button : {topSignOut_, welcomeSignOut_}) {
        button->setText(MyString::tr(QStringLiteral("Sign Out")));
        button->setIcon(AppIcons::icon(AppIcons::Name::logout, colors.error, 20));
        const QString style = QStringLiteral("QPushButton { color: %1; }").arg(colors.error.name());
        if (button->styleSheet() != style) button->setStyleSheet(style);
    }
    QColor faded = colors.onSurface;
    faded.setAlphaF(0.7);
    // HexArgb keeps the 0.7 opacity in the text; the default colour name has no alpha part.
    const QString fadedStyle = QStringLiteral("color: %1;").arg(faded.name(QColor::HexArgb));
    for (QLabel* label : {welcome_, subtitle_, emptyText_})
        if (label->styleSheet() != fadedStyle) label->setStyleSheet(fadedStyle);
    QColor tint = colors.primary;
    tint.setAlphaF(0.12);
    // Half the side as radius turns the square label into a circle: 112 / 2 = 56 pixels.
    const QString circle = QStringLiteral("background: %1; border-radius: %2px;")
                               .arg(tint.name(QColor::HexArgb))
                               .arg(kPickStoreEmptyCircle / 2);
    if (emptyIcon_->styleSheet() != circle) emptyIcon_->setStyleSheet(circle);
    emptyIcon_->setPixmap(AppIcons::pixmap(AppIcons::Name::store, colors.primary, 56, devicePixelRatioF()));
    join_->setIcon(
        AppIcons::icon(AppIcons::Name::qrCodeScanner, join_->isEnabled() ? colors.primary : colors.hint, 24));
}

// Fits the border to the card and raises it above widgets added since. The event is only observed:
// the base class decides what is returned, so the card still handles its own resize.
bool PickStorePageState::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->card() && event->type() == QEvent::Resize) {
        busyBorder_->setGeometry(scroll_->card()->rect());
        busyBorder_->raise();
    }
    return PickStorePageStateBase::eventFilter(watched, event);
}

void PickStorePageState::resizeEvent(QResizeEvent* event) {
    PickStorePageStateBase::resizeEvent(event);
    // The layout class decides where "Sign Out" stands and the card's margins.
    setState();
}

// ---- Work -------------------------------------------------------------

QCoro::Task<> PickStorePageState::readStartLink() {
    // The page may be destroyed while the link is being read. After the wait, members are reached
    // only through this pointer, once it has been checked.
    QPointer<PickStorePageState> page(this);
    std::optional<QUrl> link;
    // A failed read leaves the link empty and goes on, so that linkRead_ is still set; otherwise
    // the shimmer would stay over the list.
    try {
        auto reading = DynamicLinkService::getReferrerLink();
        link = co_await std::move(reading);
    } catch (const std::exception& error) {
        qWarning().noquote() << "pick store: the start link was not read:" << error.what();
    }
    if (!page) co_return;
    page->link_ = std::move(link);
    page->linkRead_ = true;
    page->setState();
}

void PickStorePageState::setBusy(bool busy) {
    // At once, so no second press gets through before the next build.
    busy_ = busy;
    showBusy();
    setState();
}

void PickStorePageState::onStoreTap(const Store& store, Role role, bool invite) {
    // Guards the direct call as well: this method is public, and a disabled card stops only the
    // user's input.
    if (busy_) return;
    QString token;
    // The tile hands over no token, so it is looked up among the shown entries. invitesOf() gives
    // one entry per store id, so at most one matches; the token stays empty for an invitation from
    // the profile.
    if (invite)
        for (const Entry& entry : shownEntries_)
            if (entry.invite && entry.storeId == store.id) token = entry.inviteToken;
    run(choose(store, role, invite, token));
}

void PickStorePageState::joinStore() {
    if (busy_) return;
    // The scanner on every screen: a user here has no store for the desktop's request editor.
    run(HomeBuilder::scanne(this, true, join_, PageName(PageName::barcodeScanner)));
}

void PickStorePageState::createNewStore() {
    if (busy_) return;
    run(create());
}

// Rethrows the stored exception to find out its type. A time-out gets its own text; other types
// fall through the empty handler to the sign-in test below.
QString PickStorePageState::failureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const engine::TimeoutError&) {
        return MyString::tr(QStringLiteral("No answer in time, please try again"));
    } catch (...) {
    }
    return FailureText::isSignInFailure(failure) ? FailureText::messageOf(failure, true)
                                                 : FailureText::of(failure, true);
}

// The shared end of a failed choice and a failed creation while the page is mounted. Clearing the
// busy flag lets the user try again.
void PickStorePageState::failed(const std::exception_ptr& failure) {
    const QString text = failureText(failure);
    qWarning().noquote() << "pick store:" << text;
    CustomBanner::showError(this, text);
    setBusy(false);
}

// The arguments are taken by value because the coroutine outlives the call: references to the
// tile's store or the caller's token could dangle after the first wait.
QCoro::Task<> PickStorePageState::choose(Store store, Role role, bool invite, QString token) {
    QPointer<PickStorePageState> page(this);
    // Busy from the first step: a second press while the invitation is
    // being accepted would accept it twice.
    setBusy(true);
    const QString id = store.id;
    try {
        if (invite) {
            auto accepting = engine::withinLimit(RolesService::acceptInvite(store, role, token), kWaitLimit);
            co_await std::move(accepting);
        }
        // The wait is set up before the id changes, so the store that the change brings cannot
        // slip past it. The id test skips an empty value and the store chosen before.
        auto current = engine::firstWhere<std::optional<Store>>(
            StoreService::store().stream(),
            [id](const std::optional<Store>& shown) { return shown && shown->id == id; }, kWaitLimit);
        StoreService::changeLocalStoreID(id);
        co_await std::move(current);
    } catch (...) {
        if (page && page->mounted()) page->failed(std::current_exception());
        co_return;
    }
    // The store is already chosen by now; without the page only the navigation is left out.
    if (!page || !page->mounted()) co_return;
    // The stream may have no value yet or hold an empty one; value_or turns both into "no store".
    // The start route is asked for only when both the id and the store are there.
    if (StoreService::storeIDValue() && StoreService::store().value().value_or(std::nullopt)) {
        auto starting = whileMounted(RoutingService::initRoute());
        const QString start = co_await std::move(starting);
        if (GoRouter* router = RoutingService::router()) router->go(start);
    }
    // Going to another route may have destroyed this page, hence the check.
    if (page) page->setBusy(false);
}

QCoro::Task<> PickStorePageState::create() {
    // Six waits follow, each with its own limit of 20 seconds, so a creation can take up to 120
    // seconds before it gives up. A failure in a later step does not undo the earlier ones.
    QPointer<PickStorePageState> page(this);
    setBusy(true);
    // Once the user names the store, the guards may take this page away: the
    // creation runs on to its end without it.
    try {
        // The id is made before anything is written, so the later waits can recognise this store
        // in the streams.
        const QString id = StoreService::newStoreID();
        QString currency = QStringLiteral("DZD");
        // The inner block catches only the time-out, which keeps the default currency. Another
        // exception from the lookup reaches the outer handler and ends the creation.
        try {
            auto asking = engine::withinLimit(GeoCodingService::ipCurrency(), kWaitLimit);
            currency = co_await std::move(asking);
        } catch (const engine::TimeoutError&) {
            // No answer in time: the default currency, as on any failed lookup.
        }
        const Store store = Store::empty(id, currency);
        // The store and the owner's record of it are written together: a
        // refused store leaves the owner with no membership of a missing store.
        auto creating = engine::withinLimit(StoreService::createStore(store), kWaitLimit);
        co_await std::move(creating);
        // Changed only after the store was written, so a refused creation leaves the earlier store
        // chosen.
        StoreService::changeLocalStoreID(id);

        // The app-wide user and store id must show the membership before the
        // store page opens.
        auto member = engine::firstWhere<User>(
            AuthService::mustUserStream(), [id](const User& shown) { return shown.stores.contains(id); },
            kWaitLimit);
        co_await std::move(member);
        auto chosen = engine::firstWhere<std::optional<QString>>(
            StoreService::storeID().stream(),
            [id](const std::optional<QString>& shown) { return shown == id; }, kWaitLimit);
        co_await std::move(chosen);

        // The sample products are added only once the user's membership and the chosen id are both
        // visible.
        auto samples = engine::withinLimit(StoreService::newStoreProducts(store), kWaitLimit);
        co_await std::move(samples);
        // The chosen id alone is not enough: the page opened next is handed the store itself, so
        // its data must have arrived.
        auto arrived = engine::firstWhere<std::optional<Store>>(
            StoreService::store().stream(),
            [id](const std::optional<Store>& shown) { return shown && shown->id == id; }, kWaitLimit);
        const std::optional<Store> created = co_await std::move(arrived);

        PageName::NavigationOptions options;
        // The predicate above accepts only a filled value with this id, so there is a store to
        // dereference here.
        options.extra = QVariant::fromValue(*created);
        options.queryParameters = {{QStringLiteral("new"), QStringLiteral("true")}};
        // Does not go through the page pointer, so the new store opens even when this page has
        // gone.
        PageName(PageName::store).goNamed(options);
    } catch (...) {
        // Kept in a variable because either branch needs it: failed() logs it, shows it and frees
        // the card, while without the page there is no card to free.
        const std::exception_ptr failure = std::current_exception();
        if (page && page->mounted()) {
            page->failed(failure);
        } else {
            // The page has gone: the banner finds the app's toast layer itself.
            CustomBanner::showError(nullptr, failureText(failure));
        }
        co_return;
    }
    // The navigation just made may have taken the page away.
    if (page) page->setBusy(false);
}

// Adds only the route's key to the page state, which does all the work.
PickStorePage::PickStorePage(const QString& pageKey, QWidget* parent)
    : PickStorePageState(parent), pageKey_(pageKey) {}
