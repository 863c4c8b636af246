/*
 * Shows a person's role as a small pill and opens the role picker when the signed-in user may
 * change it. setPerson works out the role and pending state through StaffEntry, then sets
 * visibility, cursor and look from them; applyLook alone runs again when the palette or language
 * changes. Press and release both ask opensPicker(), so a badge that cannot act leaves the click
 * to the widget around it.
 */
#include "pages/roles/role_badge.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "pages/roles/role_picker_sheet.h"
#include "pages/roles/staff_entry.h"
#include "pages/roles/staff_style.h"
#include "services/auth_service.h"
#include "utils/translator.h"
#include "widgets/theme_service.h"

RoleBadge::RoleBadge(const User& user, const Store& store, bool tappable, QWidget* parent)
    : QFrame(parent), tappable_(tappable), icon_(new QLabel(this)), text_(new QLabel(this)) {
    setObjectName(QStringLiteral("roleBadge"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 12, 0);
    row->setSpacing(6);
    row->addWidget(icon_);
    row->addWidget(text_);
    text_->setObjectName(QStringLiteral("roleBadgeText"));
    QFont font = text_->font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    text_->setFont(font);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // A pill: the corners take half the height.
    setFixedHeight(24);
    // Last, because it fills the labels and may hide the badge.
    setPerson(user, store);
}

void RoleBadge::setPerson(const User& user, const Store& store) {
    user_ = user;
    store_ = store;
    const StaffEntry entry = StaffEntry::of(user, store, AuthService::uid());
    shownRole_ = entry.shownRole;
    pending_ = entry.pending;
    // A badge not yet placed must not show as a window of its own.
    if (!shownRole_)
        hide();
    else if (isHidden() && parentWidget())
        show();
    // opensPicker() reads store_ and shownRole_, so both must be set before this.
    setCursor(opensPicker() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    applyLook();
}

// Asks for the signed-in user at each call, so the answer follows a change of user without a new
// setPerson.
bool RoleBadge::opensPicker() const {
    return tappable_ && shownRole_ && staffManager(store_, AuthService::uid());
}

AppIcons::Name RoleBadge::iconOf(Role role) {
    // Without a default branch, a compiler that warns of unhandled enumerators points at a newly
    // added role. The return after the switch serves a value outside the list.
    switch (role) {
        case Role::client:
            return AppIcons::Name::person;
        case Role::carrier:
            return AppIcons::Name::localShipping;
        case Role::employee:
            return AppIcons::Name::badge;
        case Role::manager:
            return AppIcons::Name::manageAccounts;
        case Role::admin:
            return AppIcons::Name::shield;
        case Role::owner:
            return AppIcons::Name::workspacePremium;
    }
    return AppIcons::Name::person;
}

void RoleBadge::applyLook() {
    // A badge without a role is hidden, and shownRole_ is dereferenced below.
    if (!shownRole_) return;
    const ThemeColors colors = ThemeService::baseTheme().colors;
    // One ink colours the icon, text, fill and border. A member's fill takes it at 0.12 and the
    // border at 0.35; a pending person's take 0.10 and 0.25, so the pill looks fainter.
    const QColor ink = pending_ ? colors.secondaryText : colors.primary;
    icon_->setPixmap(AppIcons::pixmap(iconOf(*shownRole_), ink, 14, devicePixelRatioF()));
    text_->setText(shownRole_->formatedString(*Translator::current()));
    const QString sheet =
        QStringLiteral(
            "QFrame#roleBadge { background: %1; border: 1px solid %2; border-radius: 11px; }"
            "QLabel#roleBadgeText { color: %3; background: transparent; border: none; }")
            .arg(StaffStyle::rgba(ink, pending_ ? 0.10 : 0.12), StaffStyle::rgba(ink, pending_ ? 0.25 : 0.35),
                 ink.name());
    // Setting a style sheet can send another PaletteChange, which calls applyLook again; the
    // comparison ends that loop.
    if (styleSheet() != sheet) setStyleSheet(sheet);
}

void RoleBadge::mousePressEvent(QMouseEvent* event) {
    // Taken only when the badge acts on it; else the row or card around it has it.
    if (event->button() == Qt::LeftButton && opensPicker())
        event->accept();
    else
        QFrame::mousePressEvent(event);
}

void RoleBadge::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that took the press, even when the pointer has left it.
    // The rectangle test lets the user cancel by dragging off the badge.
    if (event->button() == Qt::LeftButton && opensPicker() && rect().contains(event->position().toPoint())) {
        event->accept();
        showRolePicker(this, user_, store_);
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void RoleBadge::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange) applyLook();
    QFrame::changeEvent(event);
}

// The sheet deletes itself when it closes, so the caller must not delete it or rely on the
// returned pointer after that.
RolePickerSheet* RoleBadge::showRolePicker(QWidget* context, const User& user, const Store& store) {
    auto* sheet = new RolePickerSheet(user, store, context);
    sheet->openOver(context);
    return sheet;
}
