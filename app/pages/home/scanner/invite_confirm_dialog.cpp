/*
 * Lays a question card over a page and turns the user's reply into one boolean that a coroutine
 * can await. Both buttons and the base class's dismissal meet in close, which completes the
 * answer, hides the card and schedules its deletion. The destroyed handler holds its own copy of
 * the completer, because the members are already gone when QObject emits that signal.
 */
#include "pages/home/scanner/invite_confirm_dialog.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "shared/dialog_actions.h"
#include "shared/icon_text_button.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

// The dialog is a child of the page and deletes itself after close, so a caller that keeps the
// pointer needs a guarded one.
InviteConfirmDialog* InviteConfirmDialog::open(QWidget* page, int storeCount) {
    auto* dialog = new InviteConfirmDialog(storeCount, page);
    dialog->show();
    dialog->raise();
    dialog->accept_->setFocus();
    return dialog;
}

// cancel_ and accept_ come out of actions_, so actions_ has to stay declared before them in the
// class.
InviteConfirmDialog::InviteConfirmDialog(int storeCount, QWidget* page)
    : OverlayDialog(QStringLiteral("/acceptInvite"), page),
      storeCount_(storeCount),
      title_(new QLabel(card())),
      message_(new QLabel(card())),
      actions_(new DialogActions(card())),
      cancel_(actions_->addAction(QStringLiteral("inviteCancel"))),
      accept_(actions_->addAction(QStringLiteral("inviteAccept"))) {
    setObjectName(QStringLiteral("InviteConfirmDialog"));
    // A dialog that goes unanswered (its window closed) joins nothing.
    connect(this, &QObject::destroyed, [answer = answer_]() mutable { answer.complete(false); });
    card()->setObjectName(QStringLiteral("inviteConfirmCard"));
    title_->setWordWrap(true);
    title_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    message_->setWordWrap(true);
    const QColor primary = ThemeService::baseTheme().colors.primary;
    accept_->setIcon(AppIcons::icon(AppIcons::Name::groupAdd, primary, 20));
    cancel_->setIcon(AppIcons::icon(AppIcons::Name::cancel, primary, 20));
    connect(accept_, &IconTextButton::clicked, this, [this] { close(true); });
    connect(cancel_, &IconTextButton::clicked, this, [this] { close(false); });

    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(12);
    column->addWidget(title_);
    column->addWidget(message_);
    column->addWidget(actions_);
    translate();
}

void InviteConfirmDialog::close(bool accepted) {
    // The first reply wins: Escape pressed after Accept, before the deletion runs, leaves the
    // answer true.
    if (closing_) return;
    closing_ = true;
    answer_.complete(accepted);
    hide();
    // Deletion waits for the event loop because a button's clicked signal may still be running
    // here.
    deleteLater();
}

void InviteConfirmDialog::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
}

void InviteConfirmDialog::translate() {
    title_->setText(MyString::tr(QStringLiteral("Accept Invite")));
    // A count of 3 picks the plural text with count set to 3; 1 or less picks the singular.
    message_->setText(storeCount_ > 1
                          ? MyString::tr(QStringLiteral("This code invites you to join several stores"),
                                         {{QStringLiteral("count"), QString::number(storeCount_)}})
                          : MyString::tr(QStringLiteral("This code invites you to join a store")));
    accept_->setText(MyString::tr(QStringLiteral("Accept")));
    cancel_->setText(MyString::tr(QStringLiteral("Cancel")));
    layoutCard();
}
