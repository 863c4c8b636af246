/*
 * Builds the product picker closed with a chosen product, open on the store's products, and open
 * on a search without results. A small stage widget holds the picker, and the ready checks reach
 * it through that stage. For the open states the check also does the work: openedWith enters the
 * text, opens the list, and then reports whether the results are in.
 */
#include "tests/screens/product_picker_screen.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "pages/home/storage/product_picker_field.h"
#include "pages/home/storage/search_product_widget.h"
#include "tests/screens/screen_fixture.h"

namespace {

// The picker at the top of a form's width, as the request editor holds it.
class ProductPickerStage : public QWidget {
public:
    explicit ProductPickerStage(std::optional<Product> chosen) {
        setObjectName(QStringLiteral("productPickerStage"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        picker_ =
            new SearchProductWidgetState({.product = std::move(chosen), .onChanged = {}, .key = "r1"}, this);
        layout->addWidget(picker_);
        // The stretch takes the remaining height and keeps the picker at the top.
        layout->addStretch();
    }

    SearchProductWidgetState* picker() const { return picker_; }

private:
    SearchProductWidgetState* picker_;
};

// The cast is unchecked, so this is only for screens whose maker returns a ProductPickerStage, as
// the ones below do.
SearchProductWidgetState* pickerOf(QWidget* screen) {
    return static_cast<ProductPickerStage*>(screen)->picker();
}

// One of the store's products under a name of two long lines, with an offer.
Product longNamed(ScreenFixture& fixture) {
    // Works on a copy, so the fixture's own product keeps its name and price. The fixture must
    // have at least one product.
    Product product = fixture.products().first();
    product.name =
        QStringLiteral("Extincteur à poudre ABC 50 kg sur roues, homologué NF, avec flexible de 10 m");
    product.offerPrice = {Price{.value = 25000, .quantity = 2, .unit = std::nullopt}};
    return product;
}

// An empty list counts as not loaded yet, so this needs a store with products.
bool loaded(QWidget* screen) {
    const SearchProductWidgetState* picker = pickerOf(screen);
    return !picker->loading && !picker->isEmpty();
}

// Opens the list as a click in the field does, once the page of that text is in.
bool openedWith(QWidget* screen, const QString& text) {
    // Can be called again and again until it returns true: the text is set only if it differs, and
    // the list is opened only if it is not open, so a repeated call does not start the search
    // over.
    SearchProductWidgetState* picker = pickerOf(screen);
    QLineEdit* line = picker->searchField()->lineEdit();
    if (line->text() != text) line->setText(text);
    if (!picker->overlay()) {
        line->setFocus(Qt::MouseFocusReason);
        picker->_showOverlay();
    }
    // Comparing the settled text makes sure the results belong to this text and not to the one
    // before it. Without a text, products must have come; with "Zzz" an empty result is what is
    // wanted, so emptiness is not checked.
    return !picker->loading && picker->searchField()->settledText() == text.trimmed() &&
           (text.isEmpty() ? !picker->isEmpty() : true);
}

}  // namespace

ScreenEntry productPickerScreen() {
    ScreenEntry entry{
        QStringLiteral("product-picker"),
        [](ScreenFixture& fixture) -> QWidget* { return new ProductPickerStage(longNamed(fixture)); }, loaded,
        std::chrono::seconds(10)};
    entry.states = {
        {QStringLiteral("open"),
         [](ScreenFixture&) -> QWidget* { return new ProductPickerStage(std::nullopt); },
         [](QWidget* screen) { return openedWith(screen, {}); }},
        {QStringLiteral("empty"),
         [](ScreenFixture&) -> QWidget* { return new ProductPickerStage(std::nullopt); },
         [](QWidget* screen) { return openedWith(screen, QStringLiteral("Zzz")); }},
    };
    return entry;
}
