#include "pages/home/storage/search_product_widget.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "pages/home/picker_field_watch.h"
#include "pages/home/storage/product_picker_field.h"
#include "pages/home/storage/product_picker_source.h"
#include "shared/product_list_tile.h"

SearchProductWidgetState::SearchProductWidgetState(SearchProductWidget widget, QWidget* parent)
    : SearchProductWidgetStateBase(parent),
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
    watch_ = new PickerFieldWatch(field_->lineEdit(), field_);
    connect(watch_, &PickerFieldWatch::focusChanged, this,
            [this](bool in) { setState([this, in] { hovered_ = focused_ = in; }); });
    connect(watch_, &PickerFieldWatch::listWanted, this, [this] { _showOverlay(); });
    connect(watch_, &PickerFieldWatch::hoverChanged, this,
            [this](bool over) { setState([this, over] { hovered_ = over || focused_; }); });
    connect(field_, &ProductPickerField::settledTextChanged, this, [this] { refresh(); });
    connect(field_, &ProductPickerField::clearPressed, this, [this] { clear(); });
    if (selectedProduct_) showChosen();
}

SearchProductWidgetState::~SearchProductWidgetState() {
    // The field going tells of its focus leaving, which this no longer hears.
    delete watch_;
    delete overlay_;
}

ProductListTile* SearchProductWidgetState::chosenTile() const {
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
    field_->setLook(hovered_, focused_);
    if (selectedProduct_ && tileOnDesktop_ != desktop()) showChosen();
    if (!overlay_) return;
    overlay_->setTexts(MyString::tr("No products found"), MyString::tr("There is an error"));
    overlay_->setProducts(formatedList(),
                          selectedProduct_ ? std::optional(selectedProduct_->id) : std::nullopt);
    const bool noFirstPage = chunks.empty() || chunks.front().isEmpty();
    overlay_->setStatus({.loading = loading, .failed = error, .empty = noFirstPage});
}

void SearchProductWidgetState::dispose() {
    delete overlay_;
    SearchProductWidgetStateBase::dispose();
}

void SearchProductWidgetState::hideEvent(QHideEvent* event) {
    SearchProductWidgetStateBase::hideEvent(event);
    if (overlay_) _removeOverlay();
}

void SearchProductWidgetState::_showOverlay() {
    if (overlay_ || !mounted()) return;
    overlay_ = new ProductPickerOverlay(field_);
    overlay_->onDismissed = [this] { _removeOverlay(); };
    overlay_->onChosen = [this](const Product& product) { choose(product); };
    // Shown as the state is now, without waiting for the next build.
    build2();
}

void SearchProductWidgetState::_removeOverlay() {
    hovered_ = false;
    focused_ = false;
    field_->lineEdit()->clearFocus();
    if (overlay_) overlay_->deleteLater();
    overlay_ = nullptr;
    setState();
}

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
    if (widget_.onChanged) widget_.onChanged(std::nullopt);
    _removeOverlay();
}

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
    field_->setChosen(tile);
}
