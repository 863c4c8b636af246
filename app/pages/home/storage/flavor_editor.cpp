/*
 * Keeps a list of flavors and a column of tiles matched to it by index. A tile's switch changes
 * the list directly, while a tap or the add button opens a FlavorDialog whose answer _addFlavor()
 * awaits. Both ways edit flavors_, refresh the tiles and then report the whole list. New data from
 * the owner comes in through update(), which refreshes without reporting, so the owner does not
 * hear its own change back.
 */
#include "pages/home/storage/flavor_editor.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "pages/home/storage/color_picker_dialog.h"
#include "pages/home/storage/flavor_dialog.h"
#include "pages/home/storage/flavor_tile.h"
#include "shared/icon_text_button.h"
#include "shared/toggle_switch.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kAddHeight = 50;

}  // namespace

FlavorEditor::FlavorEditor(QList<Flavor> flavors, std::function<void(QList<Flavor>)> onChanged,
                           Product product, bool enabled, QWidget* parent)
    : QWidget(parent),
      flavors_(std::move(flavors)),
      onChanged_(std::move(onChanged)),
      product_(std::move(product)),
      enabled_(enabled),
      title_(new QLabel(this)),
      tileColumn_(new QVBoxLayout),
      add_(new IconTextButton(this)) {
    setObjectName(QStringLiteral("FlavorEditor"));
    title_->setObjectName(QStringLiteral("flavorsTitle"));
    title_->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold;"));
    tileColumn_->setContentsMargins(0, 0, 0, 0);
    tileColumn_->setSpacing(0);
    add_->setObjectName(QStringLiteral("addFlavor"));
    add_->setProperty(ThemeStyleSheet::kVariantProperty, QStringLiteral("text"));
    add_->setFixedHeight(kAddHeight);
    add_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(add_, &IconTextButton::clicked, this, [this] { engine::detach(_addFlavor()); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(title_);
    column->addLayout(tileColumn_);
    column->addWidget(add_);
    showFlavors();
    translate();
    applyLook();
}

// The empty answer counts as dismissed, so an _addFlavor() still waiting ends without touching the
// list or reporting.
FlavorEditor::~FlavorEditor() {
    // The dialog lies over the window: it goes with the section.
    if (dialog_) dialog_->close({});
}

void FlavorEditor::update(QList<Flavor> flavors, Product product, bool enabled) {
    flavors_ = std::move(flavors);
    product_ = std::move(product);
    enabled_ = enabled;
    showFlavors();
}

// Tiles are reused, and are added and removed only at the end, so the position each one captured
// stays right. When the first of three flavors is deleted, the third tile goes and the other two
// are refilled with the former second and third flavors.
void FlavorEditor::showFlavors() {
    while (tiles_.size() > flavors_.size()) delete tiles_.takeLast();
    while (tiles_.size() < flavors_.size()) {
        auto* tile = new FlavorTile(this);
        // Read before the tile is appended, the size is the index the tile is about to get.
        const int position = tiles_.size();
        connect(tile, &FlavorTile::clicked, this, [this, position] { engine::detach(_addFlavor(position)); });
        connect(tile, &FlavorTile::availabilityToggled, this,
                [this, position](bool on) { setAvailable(position, on); });
        tileColumn_->addWidget(tile);
        tiles_ << tile;
    }
    for (int position = 0; position < flavors_.size(); ++position) {
        // Setting the switch from here does not emit availabilityToggled, so a refresh cannot
        // report a change.
        tiles_.at(position)->setFlavor(flavors_.at(position));
        tiles_.at(position)->setEnabled(enabled_);
    }
    add_->setEnabled(enabled_);
}

// The position is checked against the current list, because it comes from a tile and would
// otherwise index past the end.
void FlavorEditor::setAvailable(int position, bool available) {
    if (!enabled_ || position >= flavors_.size()) return;
    flavors_[position] = flavors_.at(position).copyWidth({.available = available});
    showFlavors();
    report();
}

// Callers do this last, so a callback that calls update() finds list and tiles already in step. An
// empty callback is skipped, as calling it would throw.
void FlavorEditor::report() {
    if (onChanged_) onChanged_(flavors_);
}

// The flavor is taken by value, so it lives in the coroutine while the dialog is open. No choice
// gives nothing, whereas a choice without a colour gives a copy whose colour is cleared;
// forceNullColor is what tells clearing from leaving the colour as it is.
QCoro::Task<std::optional<Flavor>> FlavorEditor::pickColor(QWidget* context, Flavor working) {
    auto asking = ColorPickerDialog::ask(context);
    const std::optional<ColorPickerDialog::Choice> choice = co_await std::move(asking);
    if (!choice) co_return std::nullopt;
    const Flavor picked = working.copyWidth({.color = choice->color, .forceNullColor = !choice->color});
    co_return picked;
}

QCoro::Task<> FlavorEditor::_addFlavor(std::optional<int> position) {
    // One dialog at a time: dialog_ becomes null only when the old one is really deleted, so taps
    // between its answer and its deletion are ignored as well.
    if (!enabled_ || dialog_ || (position && *position >= flavors_.size())) co_return;
    QPointer<FlavorEditor> self(this);
    const Flavor working =
        position ? flavors_.at(*position) : Flavor{.name = QString(), .quantity = 1, .storedAvailable = true};
    // The bound is read at Save: the lots may change while the dialog is open.
    dialog_ = FlavorDialog::open(this, working, position.has_value(),
                                 [self] { return self ? self->product_.quantity() : 0.0; });
    auto answering = dialog_->answer();
    const FlavorDialog::Answer answer = co_await std::move(answering);
    // The section may have been destroyed during the wait, so no member is touched before this
    // test.
    if (!self) co_return;
    // The list may have changed elsewhere meanwhile: a position it no longer
    // has is left alone, and a saved flavor is then added.
    const bool stillThere = position && *position < flavors_.size();
    // If position 2 of three flavors was opened and update() has since left two, saving appends
    // the flavor as the third, and deleting changes and reports nothing.
    switch (answer.outcome) {
        case FlavorDialog::Outcome::dismissed:
            co_return;
        case FlavorDialog::Outcome::saved:
            if (stillThere)
                flavors_[*position] = answer.flavor;
            else
                flavors_ << answer.flavor;
            break;
        case FlavorDialog::Outcome::deleted:
            if (!stillThere) co_return;
            flavors_.removeAt(*position);
            break;
    }
    showFlavors();
    report();
}

void FlavorEditor::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::PaletteChange) applyLook();
}

void FlavorEditor::translate() {
    title_->setText(MyString::tr(QStringLiteral("Flavors")));
    add_->setText(MyString::tr(QStringLiteral("Add a Flavor")));
}

void FlavorEditor::applyLook() {
    add_->setIcon(AppIcons::icon(AppIcons::Name::add, ThemeService::baseTheme().colors.primary, 24));
}
