/*
 * Asks whether a photo is to be deleted and hands the reply to a waiting coroutine. The two
 * buttons and a dismissal all end in close(), which completes the answer, hides the dialog and
 * schedules its deletion. The caller takes answer() from the dialog that open() returns and awaits
 * it, so it needs no signal connections of its own.
 */
#include "pages/home/storage/photo_delete_dialog.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "shared/dialog_actions.h"
#include "shared/icon_text_button.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

PhotoDeleteDialog* PhotoDeleteDialog::open(QWidget* page, int position) {
    auto* dialog = new PhotoDeleteDialog(position, page);
    dialog->show();
    dialog->raise();
    // Focus starts on Cancel, so a key that presses the focused button keeps the photo.
    dialog->cancel_->setFocus();
    return dialog;
}

PhotoDeleteDialog::PhotoDeleteDialog(int position, QWidget* page)
    : OverlayDialog(QStringLiteral("/deletePhoto"), page),
      position_(position),
      title_(new QLabel(card())),
      actions_(new DialogActions(card())),
      delete_(actions_->addAction(QStringLiteral("photoDeleteConfirm"))),
      cancel_(actions_->addAction(QStringLiteral("photoDeleteCancel"))) {
    setObjectName(QStringLiteral("PhotoDeleteDialog"));
    // A dialog that goes unanswered (its window closed) answers nothing.
    connect(this, &QObject::destroyed, [answer = answer_]() mutable { answer.complete(std::nullopt); });
    card()->setObjectName(QStringLiteral("photoDeleteCard"));
    title_->setWordWrap(true);
    title_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    const QColor primary = ThemeService::baseTheme().colors.primary;
    delete_->setIcon(AppIcons::icon(AppIcons::Name::deleteBin, primary, 20));
    cancel_->setIcon(AppIcons::icon(AppIcons::Name::cancel, primary, 20));
    connect(delete_, &IconTextButton::clicked, this, [this] { close(true); });
    connect(cancel_, &IconTextButton::clicked, this, [this] { close(false); });

    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addWidget(title_);
    column->addWidget(actions_);
    translate();
}

void PhotoDeleteDialog::close(std::optional<bool> confirmed) {
    // The first reply counts: a click that arrives after it, before the deferred deletion has run,
    // is ignored.
    if (closing_) return;
    closing_ = true;
    answer_.complete(confirmed);
    hide();
    // Deferred, because close() can run inside the clicked signal of a button this dialog owns.
    deleteLater();
}

void PhotoDeleteDialog::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
}

void PhotoDeleteDialog::translate() {
    title_->setText(MyString::tr(QStringLiteral("Do want to delete this photo"),
                                 {{QStringLiteral("photo"), QString::number(position_)}}));
    delete_->setText(MyString::tr(QStringLiteral("Delete")));
    cancel_->setText(MyString::tr(QStringLiteral("Cancel")));
    // Texts differ in length between languages, so the card is laid out again after each change.
    layoutCard();
}
