#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "extensions/my_string.h"
#include "pages/home/storage/color_picker_dialog.h"
#include "pages/home/storage/flavor_color_circle.h"
#include "pages/home/storage/flavor_dialog.h"
#include "pages/home/storage/flavor_editor.h"
#include "pages/home/storage/flavor_tile.h"
#include "routing/page_forms/modal_barrier.h"
#include "shared/forms/form.h"
#include "shared/forms/form_field.h"
#include "shared/icon_text_button.h"
#include "shared/toasts/toast_host.h"
#include "shared/toggle_switch.h"
#include "tests/app/routing/routing_fixture.h"
#include "tests/support/language_switch.h"
#include "widgets/theme_service.h"

using namespace testing;

namespace {

// A product whose purchase lots hold that many in all (no lot for 0).
Product productWithStock(double stock) {
    Product product{.id = "p1", .name = "CO2 5 kg", .storeId = "s1", .currency = "DZD"};
    if (stock > 0)
        product.purchasePrices = {Price{.value = 900, .quantity = stock - 10},
                                  Price{.value = 950, .quantity = 10}};
    return product;
}

Flavor flavor(const QString& name, double quantity, bool flag, std::optional<QColor> color = std::nullopt) {
    return Flavor{.name = name, .quantity = quantity, .storedAvailable = flag, .color = color};
}

}  // namespace

// The flavors section of the product editor, in a window of
// their own on a temporary back end with members of every role of "s1".
class ProductSectionsTest : public QObject {
    Q_OBJECT

    LanguageSwitch language_;
    std::unique_ptr<RoutingFixture> fixture_;
    std::unique_ptr<QWidget> window_;
    QList<QList<Flavor>> reported_;

    // The section alone in a window, every report kept.
    FlavorEditor* showFlavors(QList<Flavor> flavors, Product product, bool enabled = true) {
        window_ = std::make_unique<QWidget>();
        window_->resize(800, 700);
        new ToastHost(window_.get());
        reported_.clear();
        auto* editor = new FlavorEditor(
            std::move(flavors), [this](QList<Flavor> list) { reported_ << list; }, std::move(product),
            enabled, window_.get());
        editor->setGeometry(0, 0, 500, 600);
        window_->show();
        return QTest::qWaitForWindowExposed(window_.get()) ? editor : nullptr;
    }
    static FlavorDialog* openAdd(FlavorEditor* editor) {
        editor->addButton()->click();
        return QTest::qWaitFor([&] { return editor->dialog() && editor->dialog()->isVisible(); })
                   ? editor->dialog()
                   : nullptr;
    }
    static FlavorDialog* openModify(FlavorEditor* editor, int position) {
        QTest::mouseClick(editor->tiles().at(position), Qt::LeftButton, {}, QPoint(120, 10));
        return QTest::qWaitFor([&] { return editor->dialog() && editor->dialog()->isVisible(); })
                   ? editor->dialog()
                   : nullptr;
    }
    ColorPickerDialog* colorPicker() const {
        ColorPickerDialog* found = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            found = window_->findChild<ColorPickerDialog*>();
            return found && found->isVisible();
        });
        return shown ? found : nullptr;
    }
    static void retype(QLineEdit* input, const QString& text) {
        input->setFocus();
        input->selectAll();
        input->del();
        QTest::keyClicks(input, text);
    }

private slots:
    void initTestCase() {
        language_.use("en");
        fixture_ = std::make_unique<RoutingFixture>();
        QVERIFY(fixture_->enter("manager", "s1"));
    }
    void cleanup() { window_.reset(); }
    void cleanupTestCase() { fixture_.reset(); }

    // Each tile shows its flavor; the switch shows "available" (the flag
    // and some stock) and sets the flag alone.
    void tilesShowTheFlavorsAndSwitchTheFlag() {
        FlavorEditor* editor = showFlavors({flavor("Red cap", 12, true, QColor(0xF44336)),
                                            flavor("Empty", 0, false), flavor("Half", 2.5, false)},
                                           productWithStock(160));
        QVERIFY(editor);
        QCOMPARE(editor->tiles().size(), 3);
        const QStringList quantities{"12", "0", "2.50"};
        const QList<bool> shown{true, false, false};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(editor->tiles().at(i)->nameLabel()->text(), editor->flavors().at(i).name);
            QCOMPARE(editor->tiles().at(i)->quantityLabel()->text(), quantities.at(i));
            QCOMPARE(editor->tiles().at(i)->availability()->isChecked(), shown.at(i));
        }
        QCOMPARE(editor->tiles().at(0)->circle()->color(), std::optional<QColor>(QColor(0xF44336)));
        QCOMPARE(editor->tiles().at(1)->circle()->color(), std::nullopt);

        // No stock: the flag is set, the switch stays off.
        editor->tiles().at(1)->availability()->click();
        QCOMPARE(reported_.size(), 1);
        QVERIFY(reported_.last().at(1).storedAvailable);
        QVERIFY(!editor->tiles().at(1)->availability()->isChecked());
        editor->tiles().at(2)->availability()->click();
        QVERIFY(reported_.last().at(2).storedAvailable);
        QVERIFY(editor->tiles().at(2)->availability()->isChecked());
        editor->tiles().at(0)->availability()->click();
        QVERIFY(!reported_.last().at(0).storedAvailable);
        QCOMPARE(reported_.last().at(0).quantity.toDouble(), 12.0);
        QVERIFY(!editor->dialog());
    }

    // The dialog's rules, checked on Save only; a refusal keeps it open and
    // the list as it was.
    void theDialogsRules_data() {
        QTest::addColumn<double>("stock");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("nameMessage");
        QTest::addColumn<QString>("quantityMessage");
        QTest::newRow("the whole stock") << 160.0 << "Red"
                                         << "160"
                                         << ""
                                         << "";
        QTest::newRow("one above the stock") << 160.0 << "Red"
                                             << "161"
                                             << ""
                                             << "Value must be less than or equal to 160.";
        QTest::newRow("no lots, none") << 0.0 << "Red"
                                       << "0"
                                       << ""
                                       << "";
        QTest::newRow("no lots, one") << 0.0 << "Red"
                                      << "1"
                                      << ""
                                      << "Value must be less than or equal to 0.";
        QTest::newRow("below zero") << 160.0 << "Red"
                                    << "-1"
                                    << ""
                                    << "Value must be greater than or equal to 0.";
        QTest::newRow("not a number") << 160.0 << "Red"
                                      << "1o"
                                      << ""
                                      << "Value must be numeric.";
        QTest::newRow("no quantity") << 160.0 << "Red"
                                     << ""
                                     << ""
                                     << "This field cannot be empty.";
        QTest::newRow("a name of blanks") << 160.0 << "   "
                                          << "3"
                                          << "This field cannot be empty."
                                          << "";
        QTest::newRow("100 characters") << 160.0 << QString(100, 'n') << "3"
                                        << ""
                                        << "";
        QTest::newRow("101 characters") << 160.0 << QString(101, 'n') << "3"
                                        << "Value must have a length less than or equal to 100."
                                        << "";
    }
    void theDialogsRules() {
        QFETCH(double, stock);
        QFETCH(QString, name);
        QFETCH(QString, quantity);
        QFETCH(QString, nameMessage);
        QFETCH(QString, quantityMessage);
        FlavorEditor* editor = showFlavors({flavor("Blue", 5, true)}, productWithStock(stock));
        QVERIFY(editor);
        FlavorDialog* dialog = openAdd(editor);
        QVERIFY(dialog);
        QCOMPARE(dialog->title()->text(), MyString::tr("Add a flavor"));
        QVERIFY(!dialog->deleteButton()->isVisible());
        QVERIFY(dialog->saveButton()->isVisible());
        QVERIFY(dialog->cancelButton()->isVisible());
        QCOMPARE(dialog->quantityInput()->text(), QString("1"));
        retype(dialog->nameInput(), name);
        retype(dialog->quantityInput(), quantity);
        // Typing checks nothing.
        QVERIFY(dialog->form()->field("quantity")->errorText().isEmpty());
        dialog->saveButton()->click();
        const bool passes = nameMessage.isEmpty() && quantityMessage.isEmpty();
        QCOMPARE(dialog->form()->field("name")->errorText(), nameMessage);
        QCOMPARE(dialog->form()->field("quantity")->errorText(), quantityMessage);
        if (!passes) {
            QVERIFY(dialog->isVisible());
            QVERIFY(reported_.isEmpty());
            return;
        }
        QTRY_VERIFY(!editor->dialog());
        QCOMPARE(reported_.size(), 1);
        QCOMPARE(reported_.last().size(), 2);
        const Flavor added = reported_.last().at(1);
        QCOMPARE(added.name, name);
        QCOMPARE(added.quantity.toDouble(), quantity.toDouble());
        QVERIFY(added.storedAvailable);
        QCOMPARE(added.color, std::nullopt);
        QCOMPARE(editor->tiles().size(), 2);
    }

    // The colour dialog starts at the theme's primary colour; "No Color"
    // clears it, Cancel and a click beside it keep what was there.
    void colorsArePickedInTheirOwnDialog() {
        FlavorEditor* editor = showFlavors({}, productWithStock(10));
        QVERIFY(editor);
        FlavorDialog* dialog = openAdd(editor);
        QVERIFY(dialog);
        retype(dialog->nameInput(), "Sky");

        dialog->colorButton()->click();
        ColorPickerDialog* picker = colorPicker();
        QVERIFY(picker);
        QCOMPARE(picker->swatchButtons().size(), 20);
        QCOMPARE(ColorPickerDialog::swatches().last(), QColor(Qt::black));
        QCOMPARE(picker->selected(), ThemeService::baseTheme().colors.primary);
        picker->saveButton()->click();
        QTRY_COMPARE(dialog->working().color,
                     std::optional<QColor>(ThemeService::baseTheme().colors.primary));
        QCOMPARE(dialog->colorButton()->color(), dialog->working().color);

        dialog->colorButton()->click();
        QVERIFY((picker = colorPicker()));
        picker->noColorButton()->click();
        QTRY_COMPARE(dialog->working().color, std::nullopt);
        QCOMPARE(dialog->colorButton()->color(), std::nullopt);

        dialog->colorButton()->click();
        QVERIFY((picker = colorPicker()));
        picker->swatchButtons().at(5)->click();
        picker->saveButton()->click();
        QTRY_COMPARE(dialog->working().color, std::optional<QColor>(QColor(0x2196F3)));

        for (const bool beside : {false, true}) {
            dialog->colorButton()->click();
            QVERIFY((picker = colorPicker()));
            picker->swatchButtons().at(0)->click();
            if (beside)
                QTest::mouseClick(picker->barrier(), Qt::LeftButton, {}, QPoint(3, 3));
            else
                picker->cancelButton()->click();
            QTRY_VERIFY(!window_->findChild<ColorPickerDialog*>());
            QCOMPARE(dialog->working().color, std::optional<QColor>(QColor(0x2196F3)));
        }
        // What was typed before the colour was picked stays.
        QCOMPARE(dialog->nameInput()->text(), QString("Sky"));
        dialog->saveButton()->click();
        QTRY_COMPARE(reported_.size(), 1);
        QCOMPARE(reported_.last().at(0).color, std::optional<QColor>(QColor(0x2196F3)));
        QCOMPARE(editor->tiles().at(0)->circle()->color(), std::optional<QColor>(QColor(0x2196F3)));
    }

    // Modify: Cancel and a click beside the dialog keep the flavor; Save
    // puts it back at its position; Delete removes it at once.
    void modifyingKeepsThePositionAndDeletesWithoutAsking() {
        FlavorEditor* editor = showFlavors({flavor("A", 1, true), flavor("B", 2, true), flavor("C", 3, true)},
                                           productWithStock(50));
        QVERIFY(editor);
        for (const bool beside : {false, true}) {
            FlavorDialog* dialog = openModify(editor, 1);
            QVERIFY(dialog);
            QCOMPARE(dialog->title()->text(), MyString::tr("Modify The Flavor"));
            QCOMPARE(dialog->nameInput()->text(), QString("B"));
            retype(dialog->nameInput(), "Changed");
            if (beside)
                QTest::mouseClick(dialog->barrier(), Qt::LeftButton, {}, QPoint(3, 3));
            else
                dialog->cancelButton()->click();
            QTRY_VERIFY(!editor->dialog());
            QVERIFY(reported_.isEmpty());
            QCOMPARE(editor->tiles().at(1)->nameLabel()->text(), QString("B"));
        }

        FlavorDialog* dialog = openModify(editor, 1);
        QVERIFY(dialog);
        retype(dialog->quantityInput(), "7.25");
        dialog->saveButton()->click();
        QTRY_COMPARE(reported_.size(), 1);
        QCOMPARE(reported_.last().size(), 3);
        QCOMPARE(reported_.last().at(1).name, QString("B"));
        QCOMPARE(reported_.last().at(1).quantity.toDouble(), 7.25);
        QCOMPARE(editor->tiles().at(1)->quantityLabel()->text(), QString("7.25"));

        dialog = openModify(editor, 0);
        QVERIFY(dialog);
        QVERIFY(dialog->deleteButton()->isVisible());
        dialog->deleteButton()->click();
        QTRY_COMPARE(reported_.size(), 2);
        QVERIFY(!editor->dialog());
        QVERIFY(!window_->findChild<ColorPickerDialog*>());
        QCOMPARE(reported_.last().size(), 2);
        QCOMPARE(reported_.last().at(0).name, QString("B"));
        QCOMPARE(editor->tiles().size(), 2);
    }

    // A user who may not change flavors sees them only; the editor turning
    // to a manager's enables them in place.
    void aReadOnlySectionChangesNothing() {
        FlavorEditor* editor = showFlavors({flavor("A", 1, true)}, productWithStock(50), false);
        QVERIFY(editor);
        QVERIFY(!editor->addButton()->isEnabled());
        QVERIFY(!editor->tiles().at(0)->isEnabled());
        QVERIFY(!editor->tiles().at(0)->availability()->isEnabled());
        QTest::mouseClick(editor->tiles().at(0), Qt::LeftButton, {}, QPoint(120, 10));
        QTest::mouseClick(editor->tiles().at(0)->availability(), Qt::LeftButton);
        QTest::qWait(50);
        QVERIFY(!editor->dialog());
        QVERIFY(reported_.isEmpty());
        QVERIFY(editor->tiles().at(0)->availability()->isChecked());

        editor->update({flavor("A", 1, true), flavor("B", 0, true)}, productWithStock(50), true);
        QCOMPARE(editor->tiles().size(), 2);
        QVERIFY(editor->addButton()->isEnabled());
        QVERIFY(editor->tiles().at(1)->isEnabled());
    }

    // The product changing under an open dialog keeps what was typed; the
    // quantity's bound is the stock at Save.
    void anOpenDialogOutlivesAChangeOfTheProduct() {
        FlavorEditor* editor = showFlavors({flavor("A", 1, true)}, productWithStock(50));
        QVERIFY(editor);
        FlavorDialog* dialog = openAdd(editor);
        QVERIFY(dialog);
        retype(dialog->nameInput(), "Typed");
        retype(dialog->quantityInput(), "30");
        editor->update({flavor("A", 1, true)}, productWithStock(20), true);
        QCOMPARE(editor->dialog(), dialog);
        QCOMPARE(dialog->nameInput()->text(), QString("Typed"));
        dialog->saveButton()->click();
        QCOMPARE(dialog->form()->field("quantity")->errorText(),
                 QString("Value must be less than or equal to 20."));
        // Closing the editor closes its dialog.
        delete editor;
        QTRY_VERIFY(!window_->findChild<FlavorDialog*>());
    }
};

QTEST_MAIN(ProductSectionsTest)
#include "tst_product_sections.moc"
