/*
 * Edits one flavor on a working copy and hands the result over through a completer. Typing, the
 * switch and the colour choice write into working_ as they happen, and the copy leaves the dialog
 * only inside an Answer. Save must first pass the form's validators, while Delete, Cancel and
 * dismiss() go straight to close(), which answers once, hides the dialog and schedules its
 * deletion.
 */
#include "pages/home/storage/flavor_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "extensions/num_extensions.h"
#include "pages/home/clients/labelled_input.h"
#include "pages/home/storage/flavor_color_circle.h"
#include "pages/home/storage/flavor_editor.h"
#include "pages/home/storage/flavor_tile.h"
#include "shared/dialog_actions.h"
#include "shared/forms/form.h"
#include "shared/forms/form_field.h"
#include "shared/forms/form_number.h"
#include "shared/forms/validators.h"
#include "shared/icon_text_button.h"
#include "shared/toggle_switch.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kColorButton = 50;

}  // namespace

// The caller gets a pointer it does not own: the dialog deletes itself after close(), so a pointer
// kept for longer should be a QPointer. Focus goes to the name last, once the dialog is visible.
FlavorDialog* FlavorDialog::open(QWidget* page, Flavor working, bool modifying,
                                 std::function<double()> stock) {
    auto* dialog = new FlavorDialog(std::move(working), modifying, std::move(stock), page);
    dialog->show();
    dialog->raise();
    dialog->name_->setFocus();
    return dialog;
}

// The three buttons are made by actions_, and members are initialised in the order of their
// declaration, so actions_ has to stay declared before save_, delete_ and cancel_ in the class.
FlavorDialog::FlavorDialog(Flavor working, bool modifying, std::function<double()> stock, QWidget* page)
    : OverlayDialog(QStringLiteral("add_flavor"), page),
      working_(std::move(working)),
      modifying_(modifying),
      form_(new Form(this)),
      title_(new QLabel(card())),
      colorButton_(new FlavorColorCircle(kColorButton, true, card())),
      availability_(new ToggleSwitch(card())),
      name_(new QLineEdit(card())),
      quantity_(new QLineEdit(card())),
      actions_(new DialogActions(card())),
      save_(actions_->addAction(QStringLiteral("flavorSave"))),
      delete_(actions_->addAction(QStringLiteral("flavorDelete"))),
      cancel_(actions_->addAction(QStringLiteral("flavorCancel"))) {
    setObjectName(QStringLiteral("FlavorDialog"));
    // A dialog that goes unanswered (its window closed) changes nothing.
    connect(this, &QObject::destroyed, [answer = answer_]() mutable { answer.complete(Answer{}); });
    card()->setObjectName(QStringLiteral("flavorCard"));
    title_->setObjectName(QStringLiteral("flavorDialogTitle"));
    title_->setWordWrap(true);

    colorButton_->setObjectName(QStringLiteral("flavorColor"));
    // A slot cannot wait for a coroutine, so pickColor() is detached and must itself cope with the
    // dialog going away meanwhile.
    connect(colorButton_, &FlavorColorCircle::clicked, this, [this] { engine::detach(pickColor()); });
    availability_->setObjectName(QStringLiteral("flavorDialogAvailable"));
    availability_->setCheckable(true);
    availability_->setFixedSize(FlavorTile::kSwitch);
    // A click, unlike toggled, is not emitted by setChecked(), so showWorking() can set the switch
    // without coming back here. The switch ends up showing what available() reports for the new
    // copy, not merely the state clicked.
    connect(availability_, &ToggleSwitch::clicked, this, [this](bool on) {
        working_ = working_.copyWidth({.available = on});
        showWorking();
    });

    name_->setObjectName(QStringLiteral("flavorNameInput"));
    name_->setText(working_.name);
    // textEdited fires for the user's typing only, so filling the input with setText() does not
    // write back to the copy.
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { working_ = working_.copyWidth({.name = text}); });
    quantity_->setObjectName(QStringLiteral("flavorQuantityInput"));
    quantity_->setText(NumExtensions::format(working_.quantity));
    // The formatted text set above is not parsed back, so a quantity the user never touches keeps
    // its exact value even if the format shortens it.
    connect(quantity_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // A text that is no number leaves the quantity as it was.
        if (const std::optional<double> number = FormNumber::parse(text))
            working_ = working_.copyWidth({.quantity = Number(*number)});
    });
    // The length is counted in UTF-16 code units, as QString::size() does: a character outside the
    // basic plane takes two, so 50 such characters already fill the 100.
    auto* nameField = FormField::forLineEdit(
        QStringLiteral("name"), name_,
        {Validators::required(), Validators::maxLength(kNameLength, LengthUnit::Utf16CodeUnits)}, card());
    // The stock goes in as a function, not a number, so the limit follows the product. If it was
    // 10 at opening and has dropped to 6, a quantity of 8 is refused.
    auto* quantityField = FormField::forLineEdit(QStringLiteral("quantity"), quantity_,
                                                 {Validators::required(), Validators::numeric(),
                                                  Validators::min(0.0), Validators::max(std::move(stock))},
                                                 card());
    form_->addField(nameField);
    form_->addField(quantityField);

    connect(save_, &IconTextButton::clicked, this, &FlavorDialog::save);
    // Deleting skips the form, so an invalid name or quantity does not stand in the way.
    connect(delete_, &IconTextButton::clicked, this, [this] { close({Outcome::deleted, working_}); });
    delete_->setVisible(modifying_);
    connect(cancel_, &IconTextButton::clicked, this, [this] { close({}); });

    auto* look = new QVBoxLayout;
    look->setSpacing(12);
    look->addWidget(colorButton_, 0, Qt::AlignHCenter);
    look->addWidget(availability_, 0, Qt::AlignHCenter);
    look->addStretch(1);
    auto* fields = new QVBoxLayout;
    fields->setSpacing(8);
    fields->addWidget(new LabelledInput(QStringLiteral("Name"), nameField, card()));
    fields->addWidget(new LabelledInput(QStringLiteral("Quantity"), quantityField, card()));
    auto* content = new QHBoxLayout;
    content->setSpacing(16);
    content->addLayout(look);
    content->addLayout(fields, 1);
    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addWidget(title_);
    column->addLayout(content);
    column->addWidget(actions_);

    // These come last because they need the finished widgets, and translate() ends by laying out
    // the card, whose column must be in place.
    showWorking();
    translate();
    applyLook();
}

// The first answer wins and later calls do nothing, for example when the owner closes a dialog
// that is already waiting for deletion. The flag is set before completing, so that code reacting
// to the answer may call close() again without harm.
void FlavorDialog::close(Answer answer) {
    if (closing_) return;
    closing_ = true;
    answer_.complete(std::move(answer));
    hide();
    // Deletion is deferred because close() is usually reached from a signal of one of the dialog's
    // own buttons, which must outlive its handler.
    deleteLater();
}

// The dialog may be answered or destroyed while the colour is being chosen. The QPointer is
// therefore tested before any member is read, and closing_ covers the time between the answer and
// the deletion. No result means the choice was cancelled and the colour stays.
QCoro::Task<> FlavorDialog::pickColor() {
    QPointer<FlavorDialog> self(this);
    auto picking = FlavorEditor::pickColor(this, working_);
    const std::optional<Flavor> picked = co_await std::move(picking);
    if (!self || closing_ || !picked) co_return;
    // Only the colour comes back: what was typed meanwhile stays.
    working_ = working_.copyWidth({.color = picked->color, .forceNullColor = !picked->color});
    showWorking();
}

// A failed check leaves the dialog open with its input. On success the inputs are not read again,
// since the typing handlers have kept working_ current.
void FlavorDialog::save() {
    if (!form_->validate()) return;
    close({Outcome::saved, working_});
}

// The text inputs are left out on purpose of what is refreshed here: setText() would move the
// cursor and drop the undo history while the user types.
void FlavorDialog::showWorking() {
    colorButton_->setColor(working_.color);
    availability_->setChecked(working_.available());
}

void FlavorDialog::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::PaletteChange) applyLook();
}

void FlavorDialog::translate() {
    title_->setText(
        MyString::tr(modifying_ ? QStringLiteral("Modify The Flavor") : QStringLiteral("Add a flavor")));
    save_->setText(MyString::tr(QStringLiteral("Save")));
    delete_->setText(MyString::tr(QStringLiteral("Delete")));
    cancel_->setText(MyString::tr(QStringLiteral("Cancel")));
    // New texts can need a different amount of room, so the card is laid out again after each
    // translation.
    layoutCard();
}

// The icons are made in the theme's primary colour and do not follow the palette by themselves, so
// a palette change has to build them again.
void FlavorDialog::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    title_->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    const QColor primary = theme.colors.primary;
    save_->setIcon(AppIcons::icon(AppIcons::Name::save, primary, 20));
    delete_->setIcon(AppIcons::icon(AppIcons::Name::deleteBin, primary, 20));
    cancel_->setIcon(AppIcons::icon(AppIcons::Name::cancel, primary, 20));
}
