/*
 * The row keeps its own Price and passes it both ways: an edit is merged into that copy and sent
 * out whole through changed, and showPrice() replaces the copy and brings the inputs in line.
 * Numbers are taken from textEdited, which Qt sends for typing but not for setText, so showing a
 * price does not come back as an edit. Whoever listens to changed has to store the row, since
 * nothing here reaches the product.
 */
#include "pages/home/storage/price_row.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "extensions/num_extensions.h"
#include "extensions/price_formater.h"
#include "pages/home/clients/client_unit_field.h"
#include "pages/home/clients/labelled_input.h"
#include "shared/forms/form_field.h"
#include "shared/forms/form_number.h"
#include "shared/forms/shown_text.h"
#include "shared/forms/validators.h"
#include "widgets/theme_style_sheet.h"

namespace {

// The text an input shows for the number, unless it already reads as it.
// The filter is for typing: a copied offer below 0 shows as it is, for its
// rule to refuse at Save.
void showNumber(QLineEdit* input, const Number& number) {
    // The comparison is by number, not by text: when the input's text parses to the same number,
    // it is left as typed and the cursor does not jump.
    const std::optional<double> shown = FormNumber::parse(input->text());
    if (shown && *shown == number.toDouble()) return;
    const QValidator* filter = input->validator();
    input->setValidator(nullptr);
    showRecordText(input, NumExtensions::format(number));
    input->setValidator(filter);
}

}  // namespace

// Members are initialised in the order the class declares them, so both line edits must stay
// declared before the form fields that numberField() builds around them.
PriceRow::PriceRow(const QString& rowKey, QWidget* parent)
    : QWidget(parent),
      value_(new QLineEdit(this)),
      quantity_(new QLineEdit(this)),
      valueField_(numberField(value_, rowKey + QStringLiteral("-value"))),
      quantityField_(numberField(quantity_, rowKey + QStringLiteral("-quantity"))),
      valueLabel_(new QLabel(this)),
      unit_(new ClientUnitField(this)) {
    setObjectName(rowKey);
    unit_->combo()->setObjectName(rowKey + QStringLiteral("-unit"));
    // A text that does not parse leaves price_ at its last number, so the record can differ from
    // what the input shows until the text is a number again.
    connect(value_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (const std::optional<Number> value = FormNumber::number(text)) change({.value = *value});
    });
    connect(quantity_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (const std::optional<Number> quantity = FormNumber::number(text)) change({.quantity = *quantity});
    });
    connect(unit_, &ClientUnitField::unitChanged, this, [this](const QString& name) {
        // An empty name needs the flag of its own: a change without a unit, as the two number
        // inputs send, has to keep the unit the row has.
        change(name.isEmpty() ? Price::Changes{.forceUnitNull = true} : Price::Changes{.unit = name});
    });

    valueLabel_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("fieldLabel"));
    valueLabel_->setBuddy(value_);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(10);
    pair->addWidget(new LabelledInput(QStringLiteral("Quantity"), quantityField_, this), 1, Qt::AlignTop);
    pair->addWidget(new LabelledInput(QStringLiteral("Unit"), unit_, this), 1, Qt::AlignTop);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(valueLabel_);
    column->addWidget(valueField_);
    column->addLayout(pair);
}

// The object name and the form field's name are the same string, built from the row key, for
// example "prices-0-value". Both numbers of a row share these rules, so 0 passes and -1 is
// refused.
FormField* PriceRow::numberField(QLineEdit* input, const QString& name) {
    input->setObjectName(name);
    input->setValidator(PriceFormater::priceFormater());
    input->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return FormField::forLineEdit(
        name, input,
        {Validators::required(), Validators::numeric(), Validators::min(0), Validators::exactAmount()}, this);
}

void PriceRow::change(const Price::Changes& changes) {
    // Kept at once: the next input may change the row before the page shows this change.
    price_ = price_.copyWith(changes);
    // The whole row goes out, not the single change, so the receiver can put it in place of the
    // old one.
    emit changed(price_);
}

void PriceRow::showPrice(const Price& price, int position, bool enabled) {
    price_ = price;
    position_ = position;
    showNumber(value_, price.value);
    showNumber(quantity_, price.quantity);
    const QString unit = price.unit.value_or(QString());
    // The unit is written only when it differs; a row without a unit is compared as an empty name.
    if (unit_->unit() != unit) unit_->setUnit(unit);
    for (QWidget* input : std::initializer_list<QWidget*>{value_, quantity_, unit_})
        input->setEnabled(enabled);
    // The position is part of the label's text, so the label is written anew with each showing.
    translate();
}

void PriceRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
}

void PriceRow::translate() {
    valueLabel_->setText(MyString::tr(QStringLiteral("Price:"), {{"iii", QString::number(position_)}}));
}
