#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "models/product.h"
#include "pages/home/picker_state.h"
#include "pages/home/storage/product_picker_overlay.h"
#include "shared/page_state_bases.h"

class ProductListTile;
class ProductPickerField;
class QToolButton;

// The search field with which a request chooses its product. Its inputs hold
// for its whole life; the request editor keys it by the request's id, so
// another request gets a fresh picker.
struct SearchProductWidget {
    // Shown as chosen from the start.
    std::optional<Product> product;
    // Told the chosen product, or none when the choice is cleared; never at creation.
    std::function<void(std::optional<Product>)> onChanged;
    QString key;
};

// A card with the search field. When the field takes the focus the store's
// products open in a list under it: the first page by name, or with text
// every product whose name starts with it. Choosing a card puts that
// product's card in place of the field and empties the text; the clear
// button takes the choice back.
class SearchProductWidgetState
    : public PickerState<Product, ProductPickerOverlay, SearchProductWidgetStateBase> {
    Q_OBJECT
public:
    explicit SearchProductWidgetState(SearchProductWidget widget, QWidget* parent = nullptr);

    const SearchProductWidget& widget() const { return widget_; }
    const std::optional<Product>& selectedProduct() const { return selectedProduct_; }

    ProductPickerField* searchField() const { return field_; }
    // The chosen product's card; null while none is chosen.
    ProductListTile* chosenTile() const;
    QToolButton* clearButton() const;

    // What a chosen card and the clear button do.
    void choose(const Product& product) override;
    void clear();

protected:
    double tailHeigh() const override { return 75; }
    ProductPickerOverlay* makeOverlay() override;
    engine::Stream<QList<Product>> getStream(int size, const std::optional<Product>& cursor,
                                             const std::optional<Product>& before) override;
    void build2() override;

private:
    void showChosen();

    SearchProductWidget widget_;
    std::optional<Product> selectedProduct_;
    // Whether the chosen card was made for a desktop window: its margin depends on it.
    bool tileOnDesktop_ = false;
    ProductPickerField* field_;
};
