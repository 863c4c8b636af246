/*
 * Shows a modal card that confirms an account deletion, sends the request and reports how it went.
 * open() places the dialog over the page's toast-holding widget or window, and _confirmDelete()
 * validates the password, marks the dialog busy and starts request() as a detached coroutine. That
 * coroutine can outlive the dialog, so after waiting it checks a guarded pointer and closing_
 * before touching anything. A failure leaves the dialog open for another try, while success closes
 * it and shows the toast on a widget that remains. The closing paths all meet in dismiss(), which
 * takes effect once.
 */
#include "pages/auth/delete_account_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "models/my_fb_user.h"
#include "routing/page_forms/modal_barrier.h"
#include "services/auth_service.h"
#include "services/failure_text.h"
#include "shared/forms/form.h"
#include "shared/forms/form_field.h"
#include "shared/forms/validators.h"
#include "shared/progress_ring.h"
#include "shared/toasts/custom_banner.h"
#include "shared/toasts/toast_host.h"
#include "widgets/host_view.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kSpinnerSide = 20;
const QColor kDeleteRed{0xD32F2F};

// The widget the dialog covers: the one that holds the toasts, so they stay
// above it, else the page's window.
QWidget* coveredBy(QWidget* page) {
    // The toast host's parent is used only if it lies in the page's own window; otherwise the
    // dialog would open over a different window than the one the user is in.
    if (ToastHost* host = ToastHost::of(page);
        host && host->parentWidget() && host->parentWidget()->window() == page->window())
        return host->parentWidget();
    return page->window();
}

}  // namespace

// The returned pointer is valid only until the dialog closes, since dismiss() schedules its
// deletion; a caller that keeps it should hold a QPointer or listen to closed().
DeleteAccountDialog* DeleteAccountDialog::open(QWidget* page) {
    auto* dialog = new DeleteAccountDialog(coveredBy(page));
    dialog->show();
    dialog->raise();
    if (dialog->passwordInput_) dialog->passwordInput_->setFocus();
    return dialog;
}

// value_or() flattens a nested optional, so a stream with no value yet and one that holds no
// account both give false. The constructor asks once, so the password field neither appears nor
// vanishes while the dialog is open.
bool DeleteAccountDialog::hasPassword() {
    const auto account = AuthService::firebaseUserStream().value().value_or(std::nullopt);
    return account && MyFBUser::has_password_provider(account->providers);
}

// The parent must not be null, as its rectangle is read at once. form_, passwordInput_,
// passwordField_ and passwordLabel_ stay null for an account without a password, so code that uses
// them has to check first.
DeleteAccountDialog::DeleteAccountDialog(QWidget* parent)
    : QWidget(parent),
      barrier_(new ModalBarrier(QColor(0, 0, 0, 128), true, QStringLiteral("/deleteAccount"), this)),
      card_(new QFrame(this)),
      title_(new QLabel(card_)),
      text_(new QLabel(card_)),
      cancel_(new QPushButton(card_)),
      delete_(new QPushButton(card_)),
      spinner_(new ProgressRing(kSpinnerSide, delete_)) {
    setObjectName(QStringLiteral("DeleteAccountDialog"));
    setGeometry(parent->rect());
    // A child widget does not follow its parent's size by itself; eventFilter() uses this to keep
    // the dialog covering the whole parent.
    parent->installEventFilter(this);
    connect(barrier_, &ModalBarrier::dismissed, this, &DeleteAccountDialog::dismiss);

    card_->setObjectName(QStringLiteral("deleteAccountCard"));
    card_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("card"));
    title_->setObjectName(QStringLiteral("deleteAccountTitle"));
    title_->setWordWrap(true);
    text_->setObjectName(QStringLiteral("deleteAccountText"));
    text_->setWordWrap(true);

    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(16);
    column->addWidget(title_);
    column->addWidget(text_);
    if (hasPassword()) {
        form_ = new Form(this);
        passwordInput_ = new QLineEdit();
        passwordInput_->setObjectName(QStringLiteral("deleteAccountPassword"));
        passwordInput_->setEchoMode(QLineEdit::Password);
        passwordField_ = FormField::forLineEdit(QStringLiteral("password"), passwordInput_,
                                                {Validators::required()}, card_);
        form_->addField(passwordField_);
        passwordLabel_ = new QLabel(card_);
        passwordLabel_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("fieldLabel"));
        column->addWidget(passwordLabel_);
        column->addWidget(passwordField_);
        connect(passwordInput_, &QLineEdit::returnPressed, this, &DeleteAccountDialog::_confirmDelete);
    }

    cancel_->setObjectName(QStringLiteral("deleteAccountCancel"));
    cancel_->setProperty(ThemeStyleSheet::kVariantProperty, QStringLiteral("text"));
    connect(cancel_, &QPushButton::clicked, this, &DeleteAccountDialog::dismiss);
    delete_->setObjectName(QStringLiteral("deleteAccountConfirm"));
    connect(delete_, &QPushButton::clicked, this, &DeleteAccountDialog::_confirmDelete);
    spinner_->setColor(Qt::white);
    spinner_->hide();
    auto* actions = new QHBoxLayout();
    actions->setSpacing(8);
    actions->addStretch(1);
    actions->addWidget(cancel_);
    actions->addWidget(delete_);
    column->addLayout(actions);

    // Has to come after the column is set on card_, because translate() ends in layoutCard(),
    // which reads card_->layout().
    translate();
    applyTheme();
}

// The busy_ check stops a second request from any caller. setBusy(true) comes before the coroutine
// starts, so its own setBusy(false) on failure is always the later of the two.
void DeleteAccountDialog::_confirmDelete() {
    if (busy_) return;
    if (form_ && !form_->validate()) {
        if (passwordInput_) passwordInput_->setFocus();
        return;
    }
    setBusy(true);
    engine::detach(request(passwordInput_ ? passwordInput_->text() : QString()));
}

// The password is taken by value so that it lives in the coroutine's frame; a reference could
// dangle once the caller has returned.
QCoro::Task<> DeleteAccountDialog::request(QString password) {
    // The user can close the dialog during the wait, and deleteLater() may then have destroyed it.
    // Both pointers are therefore taken before the first co_await, while this and parentWidget()
    // are still valid.
    QPointer<DeleteAccountDialog> self(this);
    // Where the outcome's toast shows once the dialog is gone.
    QPointer<QWidget> root = HostView::rootView() ? HostView::rootView() : parentWidget();
    try {
        auto deleting = AuthService::deleteAccount(std::move(password));
        co_await std::move(deleting);
    } catch (...) {
        const QString text = FailureText::of(std::current_exception(), true);
        // A dialog closed meanwhile shows nothing.
        if (!self || self->closing_) co_return;
        // Clears earlier toasts first, so that repeated failed tries do not pile up messages.
        CustomBanner::dismissAll();
        CustomBanner::showError(self, text);
        self->setBusy(false);
        co_return;
    }
    // Both checks are needed: between dismiss() and the actual deletion the object still exists,
    // so self is not null yet but closing_ is already true.
    if (!self || self->closing_) co_return;
    self->dismiss();
    if (root)
        CustomBanner::show(root,
                           MyString::tr(QStringLiteral("You account deletion request have been submitted")),
                           ToastificationType::warning);
}

// closing_ is set before closed() is emitted, so a slot that calls dismiss() again returns at once
// and the signal goes out a single time. deleteLater() is used because this runs inside signals of
// the dialog's own children and inside request(), which would otherwise return into a destroyed
// object.
void DeleteAccountDialog::dismiss() {
    if (closing_) return;
    closing_ = true;
    hide();
    emit closed();
    deleteLater();
}

// busy_ must be set before translate(), which reads it to choose between the button's label and an
// empty text. The barrier and Escape stay active, so the dialog can still be closed while busy.
void DeleteAccountDialog::setBusy(bool busy) {
    busy_ = busy;
    cancel_->setEnabled(!busy);
    delete_->setEnabled(!busy);
    if (passwordInput_) passwordInput_->setEnabled(!busy);
    translate();
    spinner_->setVisible(busy);
    spinner_->move((delete_->width() - kSpinnerSide) / 2, (delete_->height() - kSpinnerSide) / 2);
}

// By the time the parent gets its resize event its rect() already has the new size. Setting the
// geometry leads on to resizeEvent() and layoutCard(); the event itself is passed on to the
// parent.
bool DeleteAccountDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void DeleteAccountDialog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutCard();
}

// Keeps 24 pixels free on each side up to kMaxWidth: a dialog 800 wide gets a card of 500 at x =
// 150, one 400 wide a card of 352 at x = 24.
void DeleteAccountDialog::layoutCard() {
    barrier_->setGeometry(rect());
    const int width = std::min(kMaxWidth, this->width() - 2 * 24);
    // The wrapped labels make the height depend on the width. A layout without such a dependency
    // returns -1, and then the size hint is used.
    const int height = card_->layout()->heightForWidth(width) > 0 ? card_->layout()->heightForWidth(width)
                                                                  : card_->sizeHint().height();
    // The max() keeps the title in view when the card is taller than the dialog: 300 in 200 would
    // give y = -50, and becomes 0.
    card_->setGeometry((this->width() - width) / 2, std::max(0, (this->height() - height) / 2), width,
                       height);
    spinner_->move((delete_->width() - kSpinnerSide) / 2, (delete_->height() - kSpinnerSide) / 2);
}

void DeleteAccountDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DeleteAccountDialog::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::PaletteChange) applyTheme();
}

// Runs for a language change and also from setBusy(). It ends with layoutCard() because new texts
// can wrap to a different number of lines and change the card's height.
void DeleteAccountDialog::translate() {
    title_->setText(MyString::tr(QStringLiteral("Delete Account")));
    text_->setText(MyString::tr(
        QStringLiteral("Are you sure you want to delete your account This action cannot be undone")));
    if (passwordLabel_) passwordLabel_->setText(MyString::tr(QStringLiteral("Enter your password")));
    cancel_->setText(MyString::tr(QStringLiteral("Cancel")));
    // The spinner stands in for the label while the request runs.
    delete_->setText(busy_ ? QString() : MyString::tr(QStringLiteral("Delete")));
    layoutCard();
}

void DeleteAccountDialog::applyTheme() {
    const ThemeData theme = ThemeService::baseTheme();
    QFont titleFont = theme.textStyle(TextStyleRole::titleLarge).font;
    titleFont.setBold(true);
    title_->setFont(titleFont);
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(kDeleteRed.name()));
    text_->setFont(theme.textStyle(TextStyleRole::bodyLarge).font);
    // The lighter red shows while the request runs, as setBusy() disables the button, and the
    // white spinner is drawn on it.
    delete_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }"
                                          " QPushButton:disabled { background: %2; }")
                               .arg(kDeleteRed.name(), kDeleteRed.lighter(140).name()));
}
