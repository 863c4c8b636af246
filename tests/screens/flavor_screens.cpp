/*
 * Builds the catalog entries for the flavor editor and for two dialogs opened on it, all over one
 * fixed product. Each maker goes through framedSection, which returns the frame to show and hands
 * back the editor inside it, so that the maker can change the editor or open a dialog on it. The
 * dialog makers exempt the editor from the layout audit before they open anything. Their entries
 * also carry dialogShown, which holds only once the dialog can be seen.
 */
#include "tests/screens/flavor_screens.h"

#include <QLineEdit>

#include "pages/home/storage/color_picker_dialog.h"
#include "pages/home/storage/flavor_dialog.h"
#include "pages/home/storage/flavor_editor.h"
#include "shared/forms/form.h"
#include "tests/screens/section_frame.h"
#include "tests/support/layout_audit.h"

namespace {

// Builds a new, equal product on each call, so a maker can ask for it again instead of passing it
// around. The order of the flavors matters: makeDialog takes the long-named one by its index, 3.
Product sampleProduct() {
    Product product{.id = QStringLiteral("p1"),
                    .name = QStringLiteral("CO2 5 kg"),
                    .storeId = QStringLiteral("s1"),
                    .currency = QStringLiteral("DZD")};
    product.purchasePrices = {Price{.value = 9000, .quantity = 160}};
    // The colours are given as plain RGB, which QColor makes opaque. The second flavor leaves its
    // colour unset, which is the colourless case.
    product.flavors = {
        Flavor{.name = QStringLiteral("Rouge"),
               .quantity = 120,
               .storedAvailable = true,
               .color = QColor(0xF44336)},
        Flavor{.name = QStringLiteral("بدون لون"), .quantity = 12.5, .storedAvailable = true},
        Flavor{.name = QStringLiteral("Out of stock"),
               .quantity = 0,
               .storedAvailable = true,
               .color = QColor(0x3F51B5)},
        Flavor{.name = QStringLiteral("Poudre ABC polyvalente pour feux de classes A, B et C, cartouche "
                                      "extérieure de 9 kg avec manomètre"),
               .quantity = 3,
               .storedAvailable = false,
               .color = QColor(0xFFEB3B)},
        Flavor{.name = QStringLiteral("<b>Mousse</b> & eau"),
               .quantity = 40,
               .storedAvailable = true,
               .color = QColor(Qt::black)}};
    return product;
}

// The section over the sample product.
QWidget* framedSection(FlavorEditor** section) {
    const Product product = sampleProduct();
    *section = new FlavorEditor(product.flavors, {}, product, true);
    return sectionFrame(QStringLiteral("flavor-editor"), *section);
}

QWidget* makeSection(ScreenFixture&) {
    FlavorEditor* section = nullptr;
    return framedSection(&section);
}

QWidget* makeReadOnlySection(ScreenFixture&) {
    FlavorEditor* section = nullptr;
    QWidget* frame = framedSection(&section);
    const Product product = sampleProduct();
    // Same flavors and product as at construction, so only the last argument changes: the editor
    // turns read-only through an update, not by being built that way.
    section->update(product.flavors, product, false);
    return frame;
}

// Modifying the long-named flavor, Save pressed with a quantity above the stock.
QWidget* makeDialog(ScreenFixture&) {
    FlavorEditor* section = nullptr;
    QWidget* frame = framedSection(&section);
    // The dialog will cover the section on purpose, so the audit must not count that against it.
    section->setProperty(LayoutAudit::kExemptProperty, true);
    const Product product = sampleProduct();
    FlavorDialog* dialog = FlavorDialog::open(section, product.flavors.at(3), true, [] { return 160.0; });
    // The callback above returns 160, so 161 is one too many. The text has to be in place before
    // validate() runs, since nothing clicks Save here.
    dialog->quantityInput()->setText(QStringLiteral("161"));
    dialog->form()->validate();
    return frame;
}

QWidget* makeAddDialog(ScreenFixture&) {
    FlavorEditor* section = nullptr;
    QWidget* frame = framedSection(&section);
    section->setProperty(LayoutAudit::kExemptProperty, true);
    // An empty name and the false flag make this the add form, where makeDialog passes a filled
    // flavor and true.
    FlavorDialog::open(section, Flavor{.name = QString(), .quantity = 1, .storedAvailable = true}, false,
                       [] { return 160.0; });
    return frame;
}

QWidget* makeColorPicker(ScreenFixture&) {
    FlavorEditor* section = nullptr;
    QWidget* frame = framedSection(&section);
    section->setProperty(LayoutAudit::kExemptProperty, true);
    ColorPickerDialog::open(section);
    return frame;
}

// Searches the whole tree below the screen, so the dialog must be a descendant of it. A missing
// dialog and one not yet visible both give false.
template <class Dialog>
bool dialogShown(QWidget* screen) {
    auto* dialog = screen->findChild<Dialog*>();
    return dialog && dialog->isVisible();
}

}  // namespace

ScreenEntry flavorEditorScreen() {
    ScreenEntry entry{QStringLiteral("flavor-editor"), makeSection};
    entry.states = {{QStringLiteral("read-only"), makeReadOnlySection}};
    return entry;
}

ScreenEntry flavorDialogScreen() {
    ScreenEntry entry{QStringLiteral("flavor-dialog"), makeDialog, dialogShown<FlavorDialog>};
    entry.states = {{QStringLiteral("add"), makeAddDialog, dialogShown<FlavorDialog>}};
    return entry;
}

ScreenEntry colorPickerScreen() {
    return {QStringLiteral("color-picker"), makeColorPicker, dialogShown<ColorPickerDialog>};
}
