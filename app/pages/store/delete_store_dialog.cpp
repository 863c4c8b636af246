/*
 * Asks for a store's name to be typed and deletes the store once it matches. handleDeleteStore
 * runs the whole course: it opens the dialog, waits for its answer, calls the store service and
 * then leaves for the pick-store page. Buttons, the return key and dismissal all end in close,
 * which gives the answer once and schedules the dialog's deletion. The answer also completes with
 * false if the dialog is destroyed first, so the waiting coroutine is not left hanging.
 */
#include "pages/store/delete_store_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "extensions/my_string.h"
#include "routing/page_forms/modal_barrier.h"
#include "routing/page_name.h"
#include "services/failure_text.h"
#include "services/store_service.h"
#include "shared/toasts/custom_banner.h"
#include "shared/toasts/toast_host.h"
#include "widgets/data_label.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

// The caller gets a pointer to use while the dialog is open, not to keep: close() ends in
// deleteLater, after which it dangles.
DeleteStoreDialog* DeleteStoreDialog::open(QWidget* page, Store store) {
    auto* dialog = new DeleteStoreDialog(std::move(store), page);
    dialog->show();
    dialog->raise();
    dialog->input_->setFocus();
    return dialog;
}

// The store is taken by value, so the coroutine has its own copy and the id is still there after
// the wait.
QCoro::Task<> DeleteStoreDialog::handleDeleteStore(QWidget* page, Store store) {
    // The page may be destroyed during either co_await. The QPointer turns null then, where the
    // raw pointer would dangle.
    QPointer<QWidget> shown(page);
    auto asking = open(page, store)->answer();
    const bool confirmed = co_await std::move(asking);
    if (!confirmed) co_return;
    // Failure comes in two ways: an exception leaves through the catch with a banner, while a
    // plain false falls through to the end and only skips the navigation.
    bool deleted = false;
    try {
        auto deleting = StoreService::deleteStore(store.id);
        deleted = co_await std::move(deleting);
    } catch (...) {
        // Refused before anything changed: the owner stays with the store.
        const QString text = FailureText::messageOf(std::current_exception(), true);
        // Without a page there is nothing to show the banner over, so the message is dropped.
        if (shown) CustomBanner::showError(shown, text);
        co_return;
    }
    // A failed deletion was said by the store service; the page stays.
    if (deleted) PageName(PageName::pickStore).goNamed();
}

// The widgets are created on card(), which the base class has to provide by the time its
// constructor returns, as the member initialisers already use it.
DeleteStoreDialog::DeleteStoreDialog(Store store, QWidget* page)
    : OverlayDialog(QStringLiteral("/deleteStore"), page),
      store_(std::move(store)),
      title_(new QLabel(card())),
      text_(new QLabel(card())),
      name_(new DataLabel(card())),
      inputLabel_(new QLabel(card())),
      input_(new QLineEdit(card())),
      cancel_(new QPushButton(card())),
      delete_(new QPushButton(card())) {
    setObjectName(QStringLiteral("DeleteStoreDialog"));
    // A dialog that goes unanswered (its window closed) still answers no.
    connect(this, &QObject::destroyed, [answer = answer_]() mutable { answer.complete(false); });

    card()->setObjectName(QStringLiteral("deleteStoreCard"));
    title_->setObjectName(QStringLiteral("deleteStoreTitle"));
    text_->setWordWrap(true);
    name_->setObjectName(QStringLiteral("deleteStoreName"));
    name_->setText(store_.name);
    name_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    name_->setWordWrap(true);
    inputLabel_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("fieldLabel"));
    inputLabel_->setBuddy(input_);
    input_->setObjectName(QStringLiteral("deleteStoreNameInput"));
    connect(input_, &QLineEdit::textChanged, this, [this] { delete_->setEnabled(match()); });
    // The return key reaches the input whatever the state of the delete button, so the name has to
    // be tested here as well.
    connect(input_, &QLineEdit::returnPressed, this, [this] {
        if (match()) close(true);
    });

    cancel_->setObjectName(QStringLiteral("deleteStoreCancel"));
    cancel_->setProperty(ThemeStyleSheet::kVariantProperty, QStringLiteral("text"));
    connect(cancel_, &QPushButton::clicked, this, [this] { close(false); });
    delete_->setObjectName(QStringLiteral("deleteStoreConfirm"));
    delete_->setProperty(ThemeStyleSheet::kVariantProperty, QStringLiteral("text"));
    // textChanged has not fired for the empty input yet, so the button is switched off by hand.
    delete_->setEnabled(false);
    connect(delete_, &QPushButton::clicked, this, [this] {
        if (match()) close(true);
    });

    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(12);
    column->addWidget(title_);
    column->addWidget(text_);
    column->addWidget(name_);
    column->addSpacing(4);
    column->addWidget(inputLabel_);
    column->addWidget(input_);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    actions->addWidget(cancel_);
    actions->addWidget(delete_);
    column->addSpacing(4);
    column->addLayout(actions);

    // Both calls write to the widgets made above, so they come last.
    translate();
    applyTheme();
}

bool DeleteStoreDialog::match() const {
    return input_->text() == store_.name;
}

void DeleteStoreDialog::close(bool confirmed) {
    // Deletion waits for the event loop, so a second click or key can still arrive here. The flag
    // is set before the answer goes out, so a call made while it is being handled returns too.
    if (closing_) return;
    closing_ = true;
    // The destroyed handler from the constructor completes the answer with false later on, even
    // after a confirmed close. This call must therefore come first, and its value is the one that
    // has to stand.
    answer_.complete(confirmed);
    hide();
    // close runs inside signals of the dialog's own buttons and input; deleting at once would
    // destroy the sender while it is still emitting.
    deleteLater();
}

void DeleteStoreDialog::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The direction matters here because translate also picks the side the name is aligned to.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange)
        translate();
    if (event->type() == QEvent::PaletteChange) applyTheme();
}

void DeleteStoreDialog::translate() {
    title_->setText(MyString::tr(QStringLiteral("Delete Store")));
    text_->setText(MyString::tr(QStringLiteral("Please type the name of the store to confirm deletion")));
    inputLabel_->setText(MyString::tr(QStringLiteral("Store Name")));
    input_->setPlaceholderText(MyString::tr(QStringLiteral("Store Name")));
    cancel_->setText(MyString::tr(QStringLiteral("Cancel")));
    delete_->setText(MyString::tr(QStringLiteral("Delete")));
    // A name in another script still starts where the lines of the dialog start.
    name_->setAlignment((layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) |
                        Qt::AlignAbsolute);
    // Comes after the new texts and the alignment are in place.
    layoutCard();
}

void DeleteStoreDialog::applyTheme() {
    const ThemeData theme = ThemeService::baseTheme();
    // The app's style sheet sets the labels' fonts: the emphasis goes through it too.
    title_->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    name_->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    text_->setStyleSheet(QStringLiteral("font-size: 15px;"));
    // name() gives the colour as #rrggbb, but rgba() needs separate channels: #b3261e becomes
    // rgba(179, 38, 30, 0.38) for the disabled button.
    const QColor error = theme.colors.error;
    delete_->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: bold; }"
                                          " QPushButton:disabled { color: rgba(%2, %3, %4, 0.38); }")
                               .arg(error.name())
                               .arg(error.red())
                               .arg(error.green())
                               .arg(error.blue()));
}
