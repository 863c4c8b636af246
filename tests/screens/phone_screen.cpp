/*
 * Collects the phone and currency inputs on one scrollable card and shows the two country list
 * dialogs as states of their own. The card holds a complete number, an incomplete one that is
 * validated at once, a code picker and a currency picker. A dialog would normally open as a
 * window, so a host widget takes it in as a child and keeps it at its own size.
 */
#include "tests/screens/phone_screen.h"
#include "tests/screens/screen_scroll.h"

#include <QFrame>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "engine/async/completer.h"
#include "extensions/my_string.h"
#include "shared/phone_field/country_list_dialog.h"
#include "shared/phone_field/currency_picker.h"
#include "shared/phone_field/form_builder_phone_field.h"
#include "shared/phone_field/phone_code_picker.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

// A dialog drawn inside the window it was opened over, at the window's
// size; the page under its barrier is left out so the layout check sees
// the dialog alone.
class PhoneScreenDialogHost : public QWidget {
public:
    explicit PhoneScreenDialogHost(CountryListDialog* dialog) : dialog_(dialog) {
        setAutoFillBackground(true);
        // Qt::Widget replaces the dialog's window flags, so it is drawn inside the host instead of
        // as a window. The host also becomes its owner.
        dialog_->setParent(this, Qt::Widget);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        // No layout holds the dialog, so this is what makes it fill the host, at first and after
        // each change of size.
        dialog_->setGeometry(rect());
        QWidget::resizeEvent(event);
    }

private:
    CountryListDialog* dialog_;
};

// The completer is completed before its future is handed out, so the picker receives its country
// without any lookup.
QCoro::Task<QString> phoneScreenCountry(const QString& isoCode) {
    engine::Completer<QString> arrived;
    arrived.complete(isoCode);
    return arrived.future();
}

QWidget* makePhoneCard() {
    auto* card = new QFrame;
    card->setObjectName("card");
    ThemeStyleSheet::setStyleProperty(card, ThemeStyleSheet::kRoleProperty, "card");
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);

    FormBuilderPhoneField::Options algerian;
    algerian.initialValue = "+213550123456";
    layout->addWidget(new FormBuilderPhoneField(
        "phone", FieldDecoration{MyString::tr("Phone number"), QString(), AppIcons::Name::phone}, "DZ",
        algerian));

    FormBuilderPhoneField::Options french;
    // After the code +33 only four digits remain, 6123, where a French number has nine.
    french.initialValue = "+336123";
    auto* refused = new FormBuilderPhoneField(
        "otherPhone", FieldDecoration{MyString::tr("Phone number"), QString(), AppIcons::Name::phone}, "FR",
        french);
    // Validated here because nobody types in the field, so its error would otherwise not appear.
    refused->validate();
    layout->addWidget(refused);

    auto* picker = new PhoneCodePicker(phoneScreenCountry("DZ"), {});
    auto* pickerRow = new QHBoxLayout;
    pickerRow->addWidget(picker);
    // Takes the rest of the row, so the picker keeps its natural width instead of spanning the
    // card.
    pickerRow->addStretch();
    layout->addLayout(pickerRow);

    layout->addWidget(
        new CurrencyPicker("DZD", FieldDecoration{MyString::tr("Currency"), QString(), {}}, {}));
    return card;
}

QWidget* makePhonePage(ScreenFixture&) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(makePhoneCard());
    layout->addStretch();

    return screenScroll("phone", content);
}

}  // namespace

ScreenEntry phoneScreen() {
    ScreenEntry entry;
    entry.name = "phone-field";
    entry.make = makePhonePage;
    // The dialogs are made without a parent, since their host adopts them.
    entry.states = {
        {"country-dialog",
         [](ScreenFixture&) { return new PhoneScreenDialogHost(CountryListDialog::phoneCodes(nullptr)); }},
        {"currency-dialog",
         [](ScreenFixture&) {
             return new PhoneScreenDialogHost(CountryListDialog::currencies("DZ", nullptr));
         }},
    };
    return entry;
}
