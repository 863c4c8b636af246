/*
 * Shows one staff member as a card, and holds the confirm-and-remove flow that the table row uses
 * too. As in the row, the constructor builds the children once and setEntry refills them, while
 * language and palette changes only redo the texts or the style. Removal runs in two stages:
 * confirmDelete puts up a banner whose button names the action, and the banner's close callback
 * starts deleteEmployee as a detached coroutine. That coroutine outlives the call that started it,
 * so it works on its own copies and reports back only if the window still exists.
 */
#include "pages/roles/employee_tile.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "pages/roles/role_badge.h"
#include "pages/roles/shown_phone.h"
#include "pages/roles/staff_style.h"
#include "services/roles_service.h"
#include "shared/avatars/user_avatar.h"
#include "shared/one_line_label.h"
#include "shared/toasts/custom_banner.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

// The card is created in the initialiser list because the layouts and both mouse handlers work on
// it. The openProfile callback may be empty.
EmployeeTile::EmployeeTile(const StaffEntry& entry, const Store& store,
                           std::function<void(const User&)> openProfile, QWidget* parent)
    : QWidget(parent), entry_(entry), openProfile_(std::move(openProfile)), card_(new QFrame(this)) {
    setObjectName(QStringLiteral("employeeTile"));
    card_->setObjectName(QStringLiteral("employeeCard"));
    card_->setCursor(Qt::PointingHandCursor);
    // Looks the person up in entry_ at click time, so the avatar follows later setEntry calls.
    avatar_ = new UserAvatar(entry.user, 50, [this] {
        if (openProfile_) openProfile_(entry_.user);
    });
    name_ = new OneLineLabel;
    name_->setObjectName(QStringLiteral("employeeName"));
    you_ = new QLabel;
    you_->setObjectName(QStringLiteral("youChip"));
    pendingLabel_ = new QLabel;
    pendingLabel_->setObjectName(QStringLiteral("pendingLabel"));
    contact_ = new OneLineLabel;
    contact_->setObjectName(QStringLiteral("employeeContact"));
    // Built with true where the table row passes false; this is the one difference in how the two
    // create their badge.
    badge_ = new RoleBadge(entry.user, store, true);

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameRow->addWidget(name_, 0);
    nameRow->addWidget(you_);
    nameRow->addStretch(1);
    auto* pendingRow = new QHBoxLayout;
    pendingRow->addWidget(pendingLabel_);
    pendingRow->addStretch(1);
    auto* words = new QVBoxLayout;
    words->setSpacing(3);
    words->addStretch(1);
    words->addLayout(nameRow);
    words->addLayout(pendingRow);
    words->addWidget(contact_);
    words->addStretch(1);
    auto* row = new QHBoxLayout(card_);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(14);
    row->addWidget(avatar_);
    row->addLayout(words, 1);
    row->addWidget(badge_, 0, Qt::AlignVCenter);
    auto* outer = new QVBoxLayout(this);
    // The gap to the next tile is part of this widget, as its bottom margin, which is why the
    // mouse handlers test the card's area and not the whole tile.
    outer->setContentsMargins(16, 0, 16, kGap);
    outer->addWidget(card_);

    setEntry(entry, store);
}

// Unlike the table row, the tile does not keep the store; it goes to the badge only, so a changed
// store has to be passed in here again.
void EmployeeTile::setEntry(const StaffEntry& entry, const Store& store) {
    entry_ = entry;
    avatar_->setUser(entry.user);
    name_->setFullText(entry.user.displayName());
    you_->setVisible(entry.isMe);
    pendingLabel_->setVisible(entry.pending);
    const QString email = entry.user.email.value_or(QString());
    // One line has room for one contact, so the e-mail wins and the phone number is used only when
    // the e-mail is missing or empty.
    contact_->setFullText(!email.isEmpty() ? MyString::isolateLeftToRight(email)
                                           : shownPhone(entry.user.phoneNumber.value_or(QString())));
    // Tests the text actually set, so a person with neither contact leaves no blank line between
    // the centred rows.
    contact_->setVisible(!contact_->fullText().isEmpty());
    badge_->setPerson(entry.user, store);
    translate();
    applyLook();
}

void EmployeeTile::translate() {
    you_->setText(MyString::tr(QStringLiteral("You")));
    pendingLabel_->setText(MyString::tr(QStringLiteral("Pending")));
}

// Colours are written into the sheet as text, so it does not follow the theme by itself and must
// be rebuilt when the palette changes.
void EmployeeTile::applyLook() {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    const QString sheet =
        QStringLiteral(
            "QFrame#employeeCard { background: %1; border: 1px solid %2; border-radius: 16px; }"
            "QLabel#employeeName { color: %3; font-size: 16px; font-weight: 700; }"
            "QLabel#employeeContact { color: %4; font-size: 13px; }"
            "QLabel#youChip { color: %5; background: %6; border-radius: 8px; padding: 1px 8px;"
            " font-size: 11px; font-weight: 700; }"
            "QLabel#pendingLabel { color: %7; font-size: 11px; font-weight: 600; }")
            .arg(colors.surface.name(), colors.border.name(), colors.onSurface.name(),
                 colors.secondaryText.name(), colors.primary.name(), StaffStyle::rgba(colors.primary, 0.12),
                 StaffStyle::pending().name());
    // An unchanged sheet is not set again, which avoids a needless restyle and keeps a palette
    // change raised by the restyle from repeating.
    if (styleSheet() != sheet) setStyleSheet(sheet);
}

void EmployeeTile::mousePressEvent(QMouseEvent* event) {
    // A press in the margins around the card is not accepted and goes on to the parent.
    pressed_ = event->button() == Qt::LeftButton && card_->geometry().contains(event->position().toPoint());
    event->setAccepted(pressed_);
}

void EmployeeTile::mouseReleaseEvent(QMouseEvent* event) {
    // The release is tested against the card again, so letting go in the gap below it does not
    // open the profile.
    const bool tapped = pressed_ && card_->geometry().contains(event->position().toPoint());
    pressed_ = false;
    if (tapped && openProfile_) openProfile_(entry_.user);
}

void EmployeeTile::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::PaletteChange) applyLook();
    QWidget::changeEvent(event);
}

MyToastItem EmployeeTile::confirmDelete(QWidget* context, const User& user, const Store& store) {
    // Whether it is an invitation is fixed now, whatever the store becomes meanwhile.
    const bool pending = store.invites.contains(user.uid);
    const QString title =
        MyString::tr(pending ? QStringLiteral("Revoke invite") : QStringLiteral("Remove employee"));
    const QString action = MyString::tr(pending ? QStringLiteral("Revoke") : QStringLiteral("Remove"));
    // Follows the window and not the row or tile that asked, since that widget may be deleted
    // while the banner is up or the request is running. The QPointer turns null if the window goes
    // too.
    QPointer<QWidget> where = context ? context->window() : nullptr;

    ToastOptions options;
    options.autoCloseDuration = CustomBanner::kErrorDuration;
    options.style = ToastificationStyle::fillColored;
    options.icon = [pending](QWidget* parent) -> QWidget* {
        auto* icon = new QLabel(parent);
        // Rendered at the parent's pixel ratio to stay sharp on dense screens, with 1.0 when there
        // is no parent to ask.
        icon->setPixmap(AppIcons::pixmap(pending ? AppIcons::Name::cancel : AppIcons::Name::personRemove,
                                         Qt::white, 24, parent ? parent->devicePixelRatioF() : 1.0));
        return icon;
    };
    // Puts a labelled button where the close button would be, so closing the banner through it is
    // what confirms the action.
    options.closeButtonBuilder = [action](QWidget* parent, std::function<void()> close) -> QWidget* {
        auto* button = new QPushButton(action, parent);
        button->setObjectName(QStringLiteral("toastRemoveButton"));
        button->setCursor(Qt::PointingHandCursor);
        // A text button in the white of the solid look.
        button->setStyleSheet(QStringLiteral(
            "QPushButton { color: white; background: transparent; border: none; border-radius: 6px;"
            " padding: 4px 12px; font-weight: 600; min-height: 0px; }"
            "QPushButton:hover { background: rgba(255, 255, 255, 0.16); }"
            "QPushButton:pressed { background: rgba(255, 255, 255, 0.28); }"));
        QObject::connect(button, &QPushButton::clicked, button, [close] { close(); });
        return button;
    };
    // The captures are copies because this runs after confirmDelete has returned, when its
    // reference arguments may no longer be valid. Nothing is removed before this callback runs.
    options.callbacks.onCloseButtonTap = [where, user, pending](MyToastItem) {
        engine::detach(deleteEmployee(where, user, pending));
    };
    return CustomBanner::show(context, title, ToastificationType::error, std::move(options));
}

// Parameters are taken by value so that they live in the coroutine's own frame; references could
// dangle once the detached call suspends.
QCoro::Task<> EmployeeTile::deleteEmployee(QPointer<QWidget> context, User user, bool pending) {
    try {
        auto removing = RolesService::removeEmployee(std::move(user));
        co_await std::move(removing);
    } catch (...) {
        // The failure ends here, shown in a banner if the window is still there, and does not
        // reach the detached caller. Returning at once keeps the success message from following
        // it.
        if (context) CustomBanner::showFailure(context, std::current_exception());
        co_return;
    }
    // Checked only after the wait, because the window can close while the request runs; the
    // removal is then complete but no message is shown.
    if (context)
        CustomBanner::show(
            context,
            MyString::tr(pending ? QStringLiteral("Invite revoked") : QStringLiteral("Employee removed")),
            ToastificationType::success);
}
