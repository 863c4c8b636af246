/*
 * Lists the staff of the current store and lets the viewer filter, search, invite and open
 * profiles. The constructor makes the widgets once, and initState() subscribes to the staff
 * stream. From then on three pieces of state drive the page: the last list, the last failure and
 * the filter. Stream callbacks, chips and search field change them inside setState(), and build()
 * reads them back to choose one view of the stacked list area: error, spinner, empty note, table
 * or cards. The stream must be cancelled before the page goes, because its callbacks hold a
 * pointer to it.
 */
#include "pages/roles/roles_page.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "pages/roles/employee_table_row.h"
#include "pages/roles/employee_tile.h"
#include "pages/roles/invite_sheet.h"
#include "pages/roles/role_filter_chips.h"
#include "pages/roles/staff_style.h"
#include "routing/page_name.h"
#include "services/auth_service.h"
#include "services/failure_text.h"
#include "services/roles_service.h"
#include "shared/drawer/my_drawer.h"
#include "shared/drawer_button.h"
#include "shared/emoji_icon_data.h"
#include "shared/home/scan_button.h"
#include "shared/icon_text_button.h"
#include "shared/keyed_row_list.h"
#include "shared/progress_ring.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kRolesAppBarHeight = 64;
constexpr int kStaffSearchMaxWidth = 700;

// What one row shows: the person, the store they are in and the viewer's rights.
struct StaffRow {
    StaffEntry entry;
    Store store;
    bool canManage = false;

    // Handed to both sync() calls as the equality of two rows. It has to cover what a row widget
    // is given: the entry goes through sameLook(), since users compare by uid alone, and of the
    // store the id, members and invitations count. A row that starts to show something else of the
    // store needs that field compared here too.
    static bool same(const StaffRow& a, const StaffRow& b) {
        return a.canManage == b.canManage && a.entry.sameLook(b.entry) && a.store.id == b.store.id &&
               a.store.employees == b.store.employees && a.store.invites == b.store.invites;
    }
};

// Falls back to a general sentence when the failure has no text of its own. An empty result would
// be taken for "no failure", because build() and waiting() test failure_ for emptiness.
QString staffErrorText(const std::exception_ptr& error) {
    const QString said = FailureText::shown(error);
    return said.isEmpty() ? MyString::tr(QStringLiteral("something went wrong")) : said;
}

}  // namespace

// Leaves out translated texts and theme colours, which build() and applyLook() supply, so that a
// change of language or theme needs no new widgets.
RolesPageState::RolesPageState(QWidget* parent) : RolesPageStateBase(parent) {
    setObjectName(QStringLiteral("RolesPage"));
    setAutoFillBackground(true);

    chips_ = new RoleFilterChips;
    connect(chips_, &RoleFilterChips::allPressed, this, &RolesPageState::pressAll);
    connect(chips_, &RoleFilterChips::invitesToggled, this, &RolesPageState::pressInvites);
    connect(chips_, &RoleFilterChips::roleToggled, this, &RolesPageState::pressRole);

    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("staffSearch"));
    search_->setMaximumWidth(kStaffSearchMaxWidth);
    search_->setClearButtonEnabled(true);
    search_->addAction(QIcon(EmojiIconData::pixmap(QStringLiteral("🔎"), 18, devicePixelRatioF())),
                       QLineEdit::LeadingPosition);
    // The text is kept as typed; StaffFilter::apply() trims it for matching.
    connect(search_, &QLineEdit::textChanged, this,
            [this](const QString& text) { setState([this, text] { filter_.search = text; }); });
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 4, 16, 10);
    searchRow->addWidget(search_, 1);
    // Takes the room the field cannot use beyond its maximum width, so the field stays at the
    // leading edge. In a window 1000 wide the margins leave 968: the field gets 700 and this
    // stretch 268.
    searchRow->addStretch(0);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeAppBar());
    column->addWidget(chips_);
    column->addLayout(searchRow);
    column->addWidget(divider);
    column->addWidget(makeListArea(), 1);
}

RolesPageState::~RolesPageState() {
    // Repeats the cancel of dispose() for a page destroyed without it; the callbacks capture this
    // and must not run afterwards.
    staffSubscription_.cancel();
}

// Makes both forms of the invite button, one with text and one with the icon alone. They share the
// trailing cell, and build() shows one of them according to the width.
QWidget* RolesPageState::makeAppBar() {
    appBar_ = new QWidget;
    appBar_->setObjectName(QStringLiteral("appBar"));
    appBar_->setFixedHeight(kRolesAppBarHeight);
    menu_ = new DrawerButton(this);
    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("rolesTitle"));
    title_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("appBarTitle"));
    title_->setAlignment(Qt::AlignCenter);
    inviteButton_ = new IconTextButton;
    inviteButton_->setObjectName(QStringLiteral("inviteEmployeeButton"));
    inviteButton_->setCursor(Qt::PointingHandCursor);
    inviteButton_->setIconSize({20, 20});
    inviteIcon_ = new QToolButton;
    inviteIcon_->setObjectName(QStringLiteral("inviteEmployeeIcon"));
    inviteIcon_->setAutoRaise(true);
    inviteIcon_->setFixedSize(44, 44);
    inviteIcon_->setIconSize({26, 26});
    inviteIcon_->setCursor(Qt::PointingHandCursor);
    connect(inviteButton_, &QPushButton::clicked, this, [this] { showInviteSheet(this); });
    connect(inviteIcon_, &QToolButton::clicked, this, [this] { showInviteSheet(this); });

    // Both sides take equal room, so the title stands in the middle.
    auto* grid = new QGridLayout(appBar_);
    grid->setContentsMargins(12, 0, 16, 0);
    grid->addWidget(menu_, 0, 0, Qt::AlignLeading | Qt::AlignVCenter);
    grid->addWidget(title_, 0, 1, Qt::AlignCenter);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(0);
    actions->addWidget(inviteButton_);
    actions->addWidget(inviteIcon_);
    grid->addLayout(actions, 0, 2, Qt::AlignTrailing | Qt::AlignVCenter);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    return appBar_;
}

// Fills the stack with its five views. Which of them is seen is decided later, by build() and
// showList().
QWidget* RolesPageState::makeListArea() {
    listArea_ = new QStackedWidget;
    listArea_->setObjectName(QStringLiteral("staffListArea"));

    spinnerBox_ = new QWidget;
    spinner_ = new ProgressRing(36);
    auto* spinnerLayout = new QVBoxLayout(spinnerBox_);
    spinnerLayout->addWidget(spinner_, 0, Qt::AlignCenter);

    errorText_ = new QLabel;
    errorText_->setObjectName(QStringLiteral("staffError"));
    errorText_->setAlignment(Qt::AlignCenter);
    errorText_->setWordWrap(true);
    // The text comes from a failure, and a label left to guess could take markup-like characters
    // in it for rich text.
    errorText_->setTextFormat(Qt::PlainText);
    errorText_->setContentsMargins(24, 24, 24, 24);

    emptyView_ = new QWidget;
    emptyIcon_ = new QLabel;
    emptyIcon_->setAlignment(Qt::AlignCenter);
    emptyText_ = new QLabel;
    emptyText_->setObjectName(QStringLiteral("staffEmpty"));
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyText_->setWordWrap(true);
    auto* emptyLayout = new QVBoxLayout(emptyView_);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(emptyIcon_);
    emptyLayout->addSpacing(12);
    emptyLayout->addWidget(emptyText_);
    emptyLayout->addStretch(1);

    tableCard_ = new QFrame;
    tableCard_->setObjectName(QStringLiteral("staffTableCard"));
    tableHeader_ = EmployeeTableRow::header();
    table_ = new KeyedRowList(EmployeeTableRow::kHeight);
    table_->setObjectName(QStringLiteral("staffTable"));
    auto* cardLayout = new QVBoxLayout(tableCard_);
    // One pixel on each side keeps the header and the rows off the card's border, which
    // applyLook() draws 1px wide.
    cardLayout->setContentsMargins(1, 1, 1, 1);
    cardLayout->setSpacing(0);
    cardLayout->addWidget(tableHeader_);
    cardLayout->addWidget(table_, 1);
    auto* tableBox = new QWidget;
    // Narrow windows show cards instead: the table's width must not hold them wide.
    tableBox->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* tableLayout = new QVBoxLayout(tableBox);
    // The table shows on the desktop only, where the home shell's scan
    // button floats over the page's foot: the card ends clear of it.
    tableLayout->setContentsMargins(24, 20, 24, ScanButton::kFloatingRoom);
    tableLayout->addWidget(tableCard_);

    // The height of one row is the card plus the gap that parts it from the next.
    cards_ = new KeyedRowList(EmployeeTile::kCardHeight + EmployeeTile::kGap);
    cards_->setObjectName(QStringLiteral("staffCards"));

    // The stack holds tableBox, not the card inside it, so showList() has to select the card's
    // parent. Adding the card itself would take it out of its margins.
    for (QWidget* view :
         std::initializer_list<QWidget*>{spinnerBox_, errorText_, emptyView_, tableBox, cards_})
        listArea_->addWidget(view);
    return listArea_;
}

// Each list that arrives replaces the former one whole and clears the failure, so the page
// recovers by itself when the stream delivers again after an error.
void RolesPageState::initState() {
    staffSubscription_ = RolesService::employees().stream().listen(
        [this](const QList<User>& users) {
            setState([this, users] {
                staff_ = users;
                // build() looks at the failure first, so one left standing would hide the new
                // list.
                failure_.clear();
            });
        },
        [this](const std::exception_ptr& error) {
            const QString text = staffErrorText(error);
            qInfo().noquote() << "RolesPage: the staff could not be read:" << text;
            setState([this, text] {
                // Drops the old list, so the people read before the error are not counted as
                // current. waiting() still answers false, because failure_ is set along with it.
                staff_.reset();
                failure_ = text;
            });
        });
    RolesPageStateBase::initState();
}

void RolesPageState::dispose() {
    // Cancelled before the base class is disposed of, so that no late list calls setState() on a
    // page being taken down.
    staffSubscription_.cancel();
    RolesPageStateBase::dispose();
}

bool RolesPageState::canManage() const {
    // Without a current store nobody manages; the test also guards the dereference after it.
    return store && staffManager(*store, AuthService::uid());
}

QList<StaffEntry> RolesPageState::shownStaff() const {
    // An empty result can mean "not loaded", "no store" or "nobody matches". build() therefore
    // checks staff_ itself before it calls this.
    if (!staff_ || !store) return {};
    return filter_.apply(StaffEntry::of(*staff_, *store, AuthService::uid()));
}

// Clears the role and the invitation filter but leaves the search text, which keeps narrowing the
// list.
void RolesPageState::pressAll() {
    setState([this] {
        filter_.role.reset();
        filter_.invitesOnly = false;
    });
}

void RolesPageState::pressInvites(bool on) {
    setState([this, on] {
        filter_.invitesOnly = on;
        // Invitations and a role exclude each other. With a role chosen, pressing the invitations
        // chip empties the role; choosing a role again switches invitesOnly off in pressRole().
        if (on) filter_.role.reset();
    });
}

void RolesPageState::pressRole(Role role, bool on) {
    setState([this, role, on] {
        if (on) {
            filter_.role = role;
            filter_.invitesOnly = false;
        } else {
            // Clears whatever role is set, without comparing it with the one passed, and leaves
            // invitesOnly as it is.
            filter_.role.reset();
        }
    });
}

void RolesPageState::openProfile(const User& user) {
    PageName::NavigationOptions options;
    // The profile page takes its person from this value and does not look them up by the uid in
    // the path. It must hold exactly a User, or that page shows "User not found".
    options.extra = QVariant::fromValue(user);
    options.pathParameters.insert(QStringLiteral("employeeId"), user.uid);
    engine::detach(PageName(PageName::viewProfile).pushNamed(std::move(options)));
}

// Brings every widget in line with the present state, then picks the view: a failure goes before a
// missing list, and a missing list before the rows. Each early return leaves the rows of the table
// and the cards untouched.
void RolesPageState::build() {
    // The field holds the search text, typed before the page was shown too.
    filter_.search = search_->text();
    const bool wide = desktop();
    applyLook(wide);
    title_->setText(MyString::tr(QStringLiteral("Roles Manager")));
    const QString invite = MyString::tr(QStringLiteral("Invite Employee"));
    inviteButton_->setText(invite);
    inviteIcon_->setToolTip(invite);
    inviteIcon_->setAccessibleName(invite);
    menu_->setVisible(mobile() || tablet());
    inviteButton_->setVisible(wide);
    inviteIcon_->setVisible(!wide);
    search_->setPlaceholderText(MyString::tr(QStringLiteral("Search employees")));
    // The marks on the chips come from filter_, so pressing one chip also unmarks those its press
    // has ruled out.
    chips_->setSelection(filter_.role, filter_.invitesOnly);
    EmployeeTableRow::translateHeader(tableHeader_);

    if (!failure_.isEmpty()) {
        errorText_->setText(failure_);
        listArea_->setCurrentWidget(errorText_);
        return;
    }
    if (!staff_) {
        listArea_->setCurrentWidget(spinnerBox_);
        return;
    }
    showList(shownStaff(), wide);
}

void RolesPageState::showList(const QList<StaffEntry>& shown, bool wide) {
    emptyText_->setText(MyString::tr(QStringLiteral("No employees found")));
    // shownStaff() already gives nothing without a store; the second test keeps the dereference
    // below valid whatever list is passed in.
    if (shown.isEmpty() || !store) {
        listArea_->setCurrentWidget(emptyView_);
        return;
    }
    QList<StaffRow> rows;
    const bool manage = canManage();
    // Every row carries its own copy of the store and of the viewer's rights, so that
    // StaffRow::same() can tell when either has changed.
    for (const StaffEntry& entry : shown) rows << StaffRow{entry, *store, manage};
    // The uid identifies a row, so a person stays the same row when the search score moves them to
    // another place.
    const auto keyOf = [](const StaffRow& row) { return row.entry.user.uid; };
    const auto open = [this](const User& user) { openProfile(user); };
    // Just the list that is shown gets synchronised. The other keeps its former rows until a build
    // at the other width brings it up to date.
    if (wide) {
        table_->sync(
            rows, keyOf,
            [open](const StaffRow& row) {
                return new EmployeeTableRow(row.entry, row.store, row.canManage, open);
            },
            [](EmployeeTableRow* widget, const StaffRow& row) {
                widget->setEntry(row.entry, row.store, row.canManage);
            },
            &StaffRow::same);
        // The page of the stack is the box around the card, see makeListArea().
        listArea_->setCurrentWidget(tableCard_->parentWidget());
    } else {
        cards_->sync(
            rows, keyOf, [open](const StaffRow& row) { return new EmployeeTile(row.entry, row.store, open); },
            [](EmployeeTile* widget, const StaffRow& row) { widget->setEntry(row.entry, row.store); },
            &StaffRow::same);
        listArea_->setCurrentWidget(cards_);
    }
}

// Does its work only when the key differs from the last one, since a new style sheet makes Qt
// restyle the whole page. A light theme with background #ffffff on a wide window at ratio 2 gives
// "#ffffffw2". A theme is recognised by its background colour alone.
void RolesPageState::applyLook(bool wide) {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    const QString key =
        colors.background.name() + (wide ? u'w' : u'n') + QString::number(devicePixelRatioF());
    if (key == lookKey_) return;
    lookKey_ = key;
    QPalette page = palette();
    page.setColor(QPalette::Window, colors.background);
    setPalette(page);
    inviteButton_->setIcon(AppIcons::icon(AppIcons::Name::personAdd, colors.onPrimary, 20));
    inviteIcon_->setIcon(AppIcons::icon(AppIcons::Name::personAdd, colors.primary, 26));
    emptyIcon_->setPixmap(AppIcons::pixmap(AppIcons::Name::personOff, colors.hint, 72, devicePixelRatioF()));
    // The six values are put in together, in the order of their numbers; %3 serves both the card's
    // border and the divider. The radius of 22 is half the icon button's fixed 44, which makes its
    // hover background a circle.
    setStyleSheet(
        QStringLiteral(
            "QLabel#rolesTitle { color: %1; font-size: 20px; font-weight: 600; }"
            "QFrame#staffTableCard { background: %2; border: 1px solid %3; border-radius: 16px; }"
            "QLabel#staffError { color: %4; font-size: 15px; }"
            "QLabel#staffEmpty { color: %5; font-size: 16px; font-weight: 600; }"
            "QPushButton#inviteEmployeeButton { padding: 0px 20px; }"
            "QToolButton#inviteEmployeeIcon { border: none; border-radius: 22px; background: transparent; }"
            "QToolButton#inviteEmployeeIcon:hover { background: %6; }"
            "QFrame[frameShape=\"HLine\"] { border: none; background: %3; max-height: 1px; }")
            .arg(colors.onSurface.name(), colors.surface.name(), colors.border.name(), colors.error.name(),
                 colors.secondaryText.name(), StaffStyle::rgba(colors.onSurface, 0.08)));
}

RolesPage::RolesPage(const QString& pageKey, QWidget* parent) : RolesPageState(parent), pageKey_(pageKey) {}
