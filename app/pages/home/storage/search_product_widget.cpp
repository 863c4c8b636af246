/*
 * Joins the picker's field, its list of results and the chosen product. A settled text triggers a
 * refresh, getStream() supplies chunks for that text, and build2() passes the field its look and
 * the list its products and status. choose() and clear() change the selection, swap the field's
 * card, tell onChanged and remove the list.
 */
#include "pages/home/storage/search_product_widget.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "pages/home/storage/product_picker_field.h"
#include "pages/home/storage/product_picker_source.h"
#include "shared/product_list_tile.h"

SearchProductWidgetState::SearchProductWidgetState(SearchProductWidget widget, QWidget* parent)
    : PickerState(parent),
      widget_(std::move(widget)),
      selectedProduct_(widget_.product),
      field_(new ProductPickerField(this)) {
    setObjectName(QStringLiteral("searchProductWidget"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The field's label wraps on a narrow window, and the picker grows with it.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field_);
    watchField(field_->lineEdit(), field_);
    connect(field_, &ProductPickerField::settledTextChanged, this, [this] { refresh(); });
    connect(field_, &ProductPickerField::clearPressed, this, [this] { clear(); });
    if (selectedProduct_) showChosen();
}

ProductListTile* SearchProductWidgetState::chosenTile() const {
    // The cast holds because showChosen() is what puts a card into the field, and it makes a
    // ProductListTile. Null while nothing is chosen.
    return static_cast<ProductListTile*>(field_->chosen());
}

QToolButton* SearchProductWidgetState::clearButton() const {
    return field_->clearButton();
}

engine::Stream<QList<Product>> SearchProductWidgetState::getStream(int size,
                                                                   const std::optional<Product>& cursor,
                                                                   const std::optional<Product>& before) {
    return productPickerChunk(field_->settledText(), size, cursor, before);
}

void SearchProductWidgetState::build2() {
    field_->setLook(hovered(), focused());
    // A card's margin is fixed when it is made, so crossing between the desktop and the other
    // layout needs a new card.
    if (selectedProduct_ && tileOnDesktop_ != desktop()) showChosen();
    ProductPickerOverlay* list = overlay();
    if (!list) return;
    list->setTexts(MyString::tr("No products found"), MyString::tr("There is an error"));
    list->setProducts(formatedList(), selectedProduct_ ? std::optional(selectedProduct_->id) : std::nullopt);
    // The emptiness test comes first, as front() needs at least one chunk. No chunk and an empty
    // first chunk count alike; the loading and error flags go along separately.
    const bool noFirstPage = chunks.empty() || chunks.front().isEmpty();
    list->setStatus({.loading = loading, .failed = error, .empty = noFirstPage});
}

ProductPickerOverlay* SearchProductWidgetState::makeOverlay() {
    return new ProductPickerOverlay(field_);
}

// The product may belong to a card of the list, so it is used before the list is removed. The
// selection is set first because showChosen() reads it.
void SearchProductWidgetState::choose(const Product& product) {
    selectedProduct_ = product;
    showChosen();
    if (widget_.onChanged) widget_.onChanged(product);
    _removeOverlay();
    field_->clear();
}

void SearchProductWidgetState::clear() {
    field_->clear();
    selectedProduct_.reset();
    field_->setChosen(nullptr);
    // Also called when only a search text was cleared and nothing had been chosen.
    if (widget_.onChanged) widget_.onChanged(std::nullopt);
    _removeOverlay();
}

// Needs a selected product, which it dereferences unchecked.
void SearchProductWidgetState::showChosen() {
    tileOnDesktop_ = desktop();
    ProductListTile::Options options;
    options.cardColor = QColor(Qt::transparent);
    options.elevation = 0;
    options.animate = false;
    options.margin = tileOnDesktop_ ? QMargins(6, 0, 6, 4) : QMargins();
    // The options hold for a card's life: a card of the other look is made anew.
    auto* tile = new ProductListTile(*selectedProduct_, options);
    tile->setObjectName(QStringLiteral("chosenProductTile"));
    // As high as its name needs at the width it gets, which wraps on a narrow window.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    tile->setSizePolicy(policy);
    // The field becomes the new card's owner and deletes the former one, so a pointer from
    // chosenTile() does not outlive this call.
    field_->setChosen(tile);
}
