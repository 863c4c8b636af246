/*
 * Lays out one staff member as a table row, and builds the matching header from the same margins,
 * spacing and column widths so the two line up. The constructor creates and arranges the child
 * widgets once, and setEntry then fills them, so a row can be given another person without being
 * rebuilt. Clicks read the stored entry and store at the moment they happen, so they act on
 * whoever the row shows now. Texts and colours are set apart from the data, so a language or
 * palette change refreshes them from the stored entry. The header has no such handling and relies
 * on its caller to run translateHeader again.
 */
#include "pages/roles/employee_table_row.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "pages/roles/employee_tile.h"
#include "pages/roles/role_badge.h"
#include "pages/roles/shown_phone.h"
#include "pages/roles/staff_style.h"
#include "shared/avatars/user_avatar.h"
#include "shared/one_line_label.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

// Rows and header both take these through staffTableColumns; changing them in one place only would
// shift the headings off their columns.
constexpr int kStaffTableSideMargin = 20;
constexpr int kStaffTableSpacing = 12;

// A fixed-width cell holding the widget at its start (or its end).
QWidget* staffTableCell(QWidget* content, int width,
                        Qt::Alignment alignment = Qt::AlignLeading | Qt::AlignVCenter) {
    // The box starts without a parent and gets one when it is added to the row's layout; the
    // content is adopted by the box in the same way.
    auto* box = new QWidget;
    box->setFixedWidth(width);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content, 0, alignment);
    // The stretch takes up the spare width after the content and keeps it at the start. For
    // trailing content it is left out, so the alignment can push the content to the far end.
    if (!(alignment & Qt::AlignTrailing)) layout->addStretch(1);
    return box;
}

QHBoxLayout* staffTableColumns(QWidget* row) {
    // The columns line up with the header's: one column's spare width is not
    // another's to take (the layout check reads this).
    row->setProperty("headerColumns", true);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(kStaffTableSideMargin, 0, kStaffTableSideMargin, 0);
    layout->setSpacing(kStaffTableSpacing);
    return layout;
}

// Translation keys in column order; header picks its labels by position, so reordering these moves
// the headings.
const char* const kStaffTableHeadings[] = {"Employee", "Contact Info", "Status", "Role", "Actions"};

}  // namespace

// The children are made without a parent and become the row's own once their layouts are installed
// under it. An empty openProfile is allowed, as it is tested before each call.
EmployeeTableRow::EmployeeTableRow(const StaffEntry& entry, const Store& store, bool canManage,
                                   std::function<void(const User&)> openProfile, QWidget* parent)
    : QWidget(parent), entry_(entry), store_(store), openProfile_(std::move(openProfile)) {
    // The style sheet in applyLook selects by object name, so renaming this or the labels below
    // drops their look.
    setObjectName(QStringLiteral("employeeRow"));
    // A plain QWidget subclass does not paint its style sheet border or background without this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    // The callback reads entry_ when the avatar is clicked rather than capturing the person, so it
    // stays right after setEntry.
    avatar_ = new UserAvatar(entry.user, 40, [this] {
        if (openProfile_) openProfile_(entry_.user);
    });
    name_ = new OneLineLabel;
    name_->setObjectName(QStringLiteral("employeeName"));
    you_ = new QLabel;
    you_->setObjectName(QStringLiteral("youLabel"));
    email_ = new OneLineLabel;
    email_->setObjectName(QStringLiteral("employeeEmail"));
    phone_ = new OneLineLabel;
    phone_->setObjectName(QStringLiteral("employeePhone"));
    noContact_ = new QLabel(QStringLiteral("-"));
    // Shares the e-mail label's object name to take the same style, so a lookup by that name can
    // find either label.
    noContact_->setObjectName(QStringLiteral("employeeEmail"));
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("statusLabel"));
    // Twice the 11 px corner radius in the style sheet, which gives the label fully rounded ends.
    status_->setFixedHeight(22);
    badge_ = new RoleBadge(entry.user, store, false);
    edit_ = new QToolButton;
    edit_->setObjectName(QStringLiteral("editEmployee"));
    remove_ = new QToolButton;
    remove_->setObjectName(QStringLiteral("removeEmployee"));
    for (QToolButton* button : {edit_, remove_}) {
        button->setAutoRaise(true);
        button->setFixedSize(36, 36);
        button->setIconSize({20, 20});
        button->setCursor(Qt::PointingHandCursor);
    }
    connect(edit_, &QToolButton::clicked, this,
            [this] { RoleBadge::showRolePicker(this, entry_.user, store_); });
    // The confirmation and the removal itself are shared with the tile; this row only supplies the
    // person and the store.
    connect(remove_, &QToolButton::clicked, this,
            [this] { EmployeeTile::confirmDelete(this, entry_.user, store_); });

    auto* nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(1);
    // Equal stretches above and below keep the visible lines centred, whether or not the second
    // one is hidden.
    nameColumn->addStretch(1);
    nameColumn->addWidget(name_);
    nameColumn->addWidget(you_);
    nameColumn->addStretch(1);
    auto* employee = new QHBoxLayout;
    employee->setSpacing(12);
    employee->addWidget(avatar_);
    employee->addLayout(nameColumn, 1);
    auto* contact = new QVBoxLayout;
    contact->setSpacing(1);
    contact->addStretch(1);
    contact->addWidget(email_);
    contact->addWidget(phone_);
    contact->addWidget(noContact_);
    contact->addStretch(1);
    auto* actions = new QWidget;
    auto* actionsRow = new QHBoxLayout(actions);
    actionsRow->setContentsMargins(0, 0, 0, 0);
    actionsRow->setSpacing(4);
    actionsRow->addWidget(edit_);
    actionsRow->addWidget(remove_);

    QHBoxLayout* row = staffTableColumns(this);
    // The two stretch factors share what the fixed columns leave. In a row 1000 px wide, 40 go to
    // the margins, 48 to the four gaps and 350 to the fixed columns, so 562 remain, or 281 for
    // each. The header must use the same factors.
    row->addLayout(employee, 3);
    row->addLayout(contact, 3);
    row->addWidget(staffTableCell(status_, kStatusWidth));
    row->addWidget(staffTableCell(badge_, kRoleWidth));
    row->addWidget(staffTableCell(actions, kActionsWidth, Qt::AlignTrailing | Qt::AlignVCenter));
    // Comes last because it writes to every child made above.
    setEntry(entry, store, canManage);
}

// Replaces everything the row shows. The entry and store are copied first, since translate,
// applyLook and the click handlers read the members and not the arguments.
void EmployeeTableRow::setEntry(const StaffEntry& entry, const Store& store, bool canManage) {
    entry_ = entry;
    store_ = store;
    avatar_->setUser(entry.user);
    name_->setFullText(entry.user.displayName());
    you_->setVisible(entry.isMe);
    const QString email = entry.user.email.value_or(QString());
    const QString phone = entry.user.phoneNumber.value_or(QString());
    email_->setFullText(MyString::isolateLeftToRight(email));
    phone_->setFullText(shownPhone(phone));
    // Visibility follows whether the optional holds a value, and the dash appears only when both
    // the e-mail and the phone number are absent.
    email_->setVisible(entry.user.email.has_value());
    phone_->setVisible(entry.user.phoneNumber.has_value());
    noContact_->setVisible(!entry.user.email && !entry.user.phoneNumber);
    badge_->setPerson(entry.user, store);
    // Must come before applyLook, which picks the icon colours from the buttons' enabled state.
    edit_->setEnabled(canManage);
    remove_->setEnabled(canManage);
    status_->setProperty("pending", entry.pending);
    translate();
    applyLook();
}

void EmployeeTableRow::translate() {
    you_->setText(MyString::tr(QStringLiteral("You")));
    status_->setText(MyString::tr(entry_.pending ? QStringLiteral("Pending") : QStringLiteral("Active")));
    edit_->setToolTip(MyString::tr(QStringLiteral("Edit employee")));
    remove_->setToolTip(MyString::tr(QStringLiteral("Remove employee")));
    // The buttons show only an icon, so the translated tooltip also serves as the name that
    // assistive tools read out.
    edit_->setAccessibleName(edit_->toolTip());
    remove_->setAccessibleName(remove_->toolTip());
}

// Depends on both the buttons' enabled state and the entry's pending flag, so it has to run again
// after either changes.
void EmployeeTableRow::applyLook() {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    const QColor muted = colors.hint;
    edit_->setIcon(AppIcons::icon(AppIcons::Name::edit, edit_->isEnabled() ? colors.onSurface : muted, 20));
    remove_->setIcon(
        AppIcons::icon(AppIcons::Name::deleteBin, remove_->isEnabled() ? colors.error : muted, 20));
    // One colour serves twice: solid for the status text and at 0.14 opacity for the background
    // behind it.
    const QColor statusColor = entry_.pending ? StaffStyle::pending() : StaffStyle::active();
    const QString sheet =
        QStringLiteral(
            "QWidget#employeeRow { border-bottom: 1px solid %1; }"
            "QLabel#employeeName { color: %2; font-size: 15px; font-weight: 700; }"
            "QLabel#youLabel { color: %3; font-size: 11px; font-weight: 700; }"
            "QLabel#employeeEmail, QLabel#employeePhone { color: %4; font-size: 13px; }"
            "QLabel#statusLabel { color: %5; background: %6; border-radius: 11px; padding: 0px 10px;"
            " font-size: 12px; font-weight: 600; }"
            "QToolButton { border: none; border-radius: 18px; background: transparent; }"
            "QToolButton:hover { background: %7; }")
            .arg(colors.border.name(), colors.onSurface.name(), colors.primary.name(),
                 colors.secondaryText.name(), statusColor.name(), StaffStyle::rgba(statusColor, 0.14),
                 StaffStyle::rgba(colors.onSurface, 0.08));
    // Setting a style sheet restyles the row and its children and can itself raise a palette
    // change, which leads back here; skipping an identical sheet saves the work and ends that
    // loop.
    if (styleSheet() != sheet) setStyleSheet(sheet);
}

// Only a left press is accepted and remembered; other buttons are left for the parent widget.
void EmployeeTableRow::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->setAccepted(pressed_);
}

void EmployeeTableRow::mouseReleaseEvent(QMouseEvent* event) {
    // A click counts only when it both starts and ends on the row, so dragging off before letting
    // go cancels it.
    const bool tapped = pressed_ && rect().contains(event->position().toPoint());
    // Cleared before the callback runs, so each press can open the profile at most once.
    pressed_ = false;
    if (tapped && openProfile_) openProfile_(entry_.user);
}

void EmployeeTableRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::PaletteChange) applyLook();
    QWidget::changeEvent(event);
}

// The labels belong to the returned widget, and the caller owns that widget unless it passes a
// parent.
QWidget* EmployeeTableRow::header(QWidget* parent) {
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("employeeTableHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setFixedHeight(44);
    QList<QLabel*> labels;
    for (const char* heading : kStaffTableHeadings) {
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("employeeHeading"));
        // Keeps the untranslated key on the label, so translateHeader can start from it again
        // after a language change instead of from text already translated.
        label->setProperty("key", QString::fromLatin1(heading));
        labels << label;
    }
    QHBoxLayout* row = staffTableColumns(header);
    row->addWidget(labels[0], 3);
    row->addWidget(labels[1], 3);
    row->addWidget(staffTableCell(labels[2], kStatusWidth));
    row->addWidget(staffTableCell(labels[3], kRoleWidth));
    row->addWidget(staffTableCell(labels[4], kActionsWidth, Qt::AlignTrailing | Qt::AlignVCenter));
    translateHeader(header);
    return header;
}

// Finds the headings by object name and rebuilds both their text and the colours, so it is needed
// after a theme change as well as a language change. Upper-casing comes after translation, so the
// lookup still uses the key as written: "Status" is looked up, then its translation is
// capitalised.
void EmployeeTableRow::translateHeader(QWidget* header) {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    for (QLabel* label : header->findChildren<QLabel*>(QStringLiteral("employeeHeading")))
        label->setText(MyString::tr(label->property("key").toString()).toUpper());
    header->setStyleSheet(
        QStringLiteral("QWidget#employeeTableHeader { background: %1; border-bottom: 1px solid %2;"
                       " border-top-left-radius: 16px; border-top-right-radius: 16px; }"
                       "QLabel#employeeHeading { color: %3; font-size: 12px; font-weight: 700;"
                       " letter-spacing: 0.6px; }")
            .arg(StaffStyle::rgba(colors.onSurface, 0.04), colors.border.name(),
                 colors.secondaryText.name()));
}
