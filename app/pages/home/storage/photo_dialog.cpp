/*
 * Shows one photo to add or edit and turns its buttons into signals, doing no picking, uploading
 * or deleting itself. The listener does that work and reports back through setBusy(), setLink()
 * and the picture area. Closing by button or by dismissal goes through close(), which emits
 * closed() and then deletes the dialog later.
 */
#include "pages/home/storage/photo_dialog.h"

#include <QEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "pages/home/storage/photo_picture_area.h"
#include "shared/dialog_actions.h"
#include "shared/icon_text_button.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kCardMargin = 24;

}  // namespace

PhotoDialog* PhotoDialog::open(QWidget* page, std::optional<QString> link, bool desktop) {
    auto* dialog = new PhotoDialog(std::move(link), desktop, page);
    dialog->show();
    dialog->raise();
    dialog->save_->setFocus();
    return dialog;
}

PhotoDialog::PhotoDialog(std::optional<QString> link, bool desktop, QWidget* page)
    : OverlayDialog(QStringLiteral("/photo"), page),
      editing_(link.has_value()),
      link_(link.value_or(QString())),
      title_(new QLabel(card())),
      picture_(new PhotoPictureArea(desktop, card())),
      actions_(new DialogActions(card())),
      delete_(actions_->addAction(QStringLiteral("photoDelete"))),
      save_(actions_->addAction(QStringLiteral("photoSave"))),
      cancel_(actions_->addAction(QStringLiteral("photoCancel"))) {
    setObjectName(QStringLiteral("PhotoDialog"));
    card()->setObjectName(QStringLiteral("photoCard"));
    title_->setObjectName(QStringLiteral("photoDialogTitle"));
    title_->setWordWrap(true);
    connect(picture_, &PhotoPictureArea::pressed, this, &PhotoDialog::viewRequested);
    connect(picture_->addButton(), &QToolButton::clicked, this, &PhotoDialog::pickRequested);
    connect(picture_->removeButton(), &QToolButton::clicked, this, &PhotoDialog::removeRequested);
    // editing_ was fixed by whether a link was passed in, so emptying the link later with the
    // remove button leaves the title and this button as they are.
    delete_->setVisible(desktop && editing_);
    connect(delete_, &IconTextButton::clicked, this, &PhotoDialog::deleteRequested);
    connect(save_, &IconTextButton::clicked, this, &PhotoDialog::saveRequested);
    connect(cancel_, &IconTextButton::clicked, this, &PhotoDialog::close);

    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(kCardMargin, kCardMargin, kCardMargin, 16);
    column->setSpacing(16);
    column->addWidget(title_);
    column->addWidget(picture_);
    column->addWidget(actions_);
    picture_->showPicture(link_, {});
    picture_->showProgress(std::nullopt, false);
    translate();
    applyLook();
}

// Stores the link and redraws nothing: the picture changes when the listener calls showPicture()
// on the picture area.
void PhotoDialog::setLink(const QString& link) {
    link_ = link;
}

void PhotoDialog::setBusy(bool busy) {
    busy_ = busy;
    // Nothing in it takes input while a step runs.
    card()->setEnabled(!busy);
}

void PhotoDialog::close() {
    // The disabled card stops the buttons but not dismiss(), so busy is tested here too. A
    // listener has to call setBusy(false) before close(), or the dialog stays open.
    if (closing_ || busy_) return;
    closing_ = true;
    // Emitted while the dialog is still whole; destroyed follows once the deferred deletion runs,
    // so a listener to both signals hears twice.
    emit closed();
    hide();
    deleteLater();
}

void PhotoDialog::dismiss() {
    close();
}

int PhotoDialog::maxCardWidth() const {
    // 500 for the picture and 24 on either side make 548, which lets the picture reach its full
    // width inside the margins.
    return kPictureWidth + 2 * kCardMargin;
}

void PhotoDialog::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    // The icons are drawn in the primary colour, so they are made anew when the palette changes.
    if (event->type() == QEvent::PaletteChange) applyLook();
}

void PhotoDialog::translate() {
    title_->setText(MyString::tr(editing_ ? QStringLiteral("Edit Photo") : QStringLiteral("Add Photo")));
    delete_->setText(MyString::tr(QStringLiteral("Delete")));
    save_->setText(MyString::tr(QStringLiteral("Save")));
    cancel_->setText(MyString::tr(QStringLiteral("Cancel")));
    layoutCard();
}

void PhotoDialog::applyLook() {
    title_->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    const QColor primary = ThemeService::baseTheme().colors.primary;
    delete_->setIcon(AppIcons::icon(AppIcons::Name::deleteBin, primary, 20));
    save_->setIcon(AppIcons::icon(AppIcons::Name::save, primary, 20));
    cancel_->setIcon(AppIcons::icon(AppIcons::Name::cancel, primary, 20));
}
