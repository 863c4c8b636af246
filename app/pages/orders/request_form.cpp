/*
 * Shows one request as a column of inputs and turns each edit into a changed copy placed in the
 * shared holder. Control runs both ways: a widget's signal updates the holder, and refresh writes
 * the holder's request back into the widgets. To keep the two from disturbing each other, the
 * number behind each amount text is remembered, and a text is rewritten only when the request's
 * number differs. The class itself refreshes only at the end of construction, on a language change
 * and when a deleted product is reported, so other changes to the request need a call from
 * outside. Taps on the dates and the duration are passed on as signals.
 */
#include "pages/orders/request_form.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

#include "extensions/calendar_duration.h"
#include "extensions/my_date_time.h"
#include "extensions/my_string.h"
#include "extensions/num_extensions.h"
#include "extensions/price_formater.h"
#include "models/request_total.h"
#include "pages/home/clients/labelled_input.h"
#include "pages/home/clients/search_client_widget.h"
#include "pages/home/storage/search_product_widget.h"
#include "pages/home/storage/tap_field.h"
#include "shared/address_picker/address_field.h"
#include "shared/bar_icon_button.h"
#include "shared/forms/form.h"
#include "shared/forms/form_field.h"
#include "shared/forms/form_number.h"
#include "shared/forms/validators.h"
#include "utils/app_icons.h"
#include "utils/money.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

// The unit label takes this as its minimum height too, so its text sits level with the buttons.
constexpr int kStepButton = 40;

// QString::number ignores the locale, so 3.5 gives 3.50 with a point everywhere.
QString twoDecimals(double value) {
    return QString::number(value, 'f', 2);
}

// A request's setter prices the quantity with the product's tiers; a
// product left without any keeps the tier the request was stored with.
template <class Change>
ProductRequest repriced(ProductRequest req, Change&& change) {
    // The change works on the copy passed in, so the holder's request is untouched. After a
    // runtime_error the copy is returned with what the setter had written until then; other
    // exceptions pass through.
    try {
        change(req);
    } catch (const std::runtime_error&) {
    }
    return req;
}

// A text the user is not typing in takes the value written anew.
void rewrite(QLineEdit* input, const QString& text) {
    // Setting even an equal text would move the cursor to the end and drop the selection and undo
    // history.
    if (input->text() == text) return;
    const QValidator* filter = input->validator();
    // A validator may alter the text it checks; with it lifted, the text lands exactly as passed.
    // setText emits textChanged but not textEdited, so the edit handlers below do not run.
    input->setValidator(nullptr);
    input->setText(text);
    input->setValidator(filter);
}

QString deliveryDurationText(const std::optional<ProductRequest::Duration>& duration) {
    return duration ? CalendarDuration::words(*duration) : QString();
}

// A read-only date or duration that a tap changes; nothing to clear.
TapField* tapField(const QString& objectName, QWidget* parent) {
    auto* field = new TapField(objectName, parent);
    field->endButton()->setVisible(false);
    return field;
}

}  // namespace

// The holder is kept as a plain pointer and read by many of the callbacks set up here, so it must
// outlive the form.
RequestForm::RequestForm(RecordHolder<ProductRequest>* value, QWidget* parent)
    : QWidget(parent),
      value_(value),
      form_(new Form(this)),
      clientBox_(new QWidget(this)),
      productBox_(new QWidget(this)),
      deletedProduct_(new QLabel(this)),
      flavor_(new QComboBox(this)),
      quantity_(new QLineEdit(this)),
      minus_(new BarIconButton(kStepButton, 24, this)),
      plus_(new BarIconButton(kStepButton, 24, this)),
      unit_(new QLabel(this)),
      deliveryPrice_(new QLineEdit(this)),
      deliverySymbol_(new QLabel(this)),
      duration_(tapField(QStringLiteral("requestDuration"), this)),
      createdAt_(tapField(QStringLiteral("requestCreatedAt"), this)),
      expirationDate_(tapField(QStringLiteral("requestExpirationDate"), this)),
      validity_(new QLabel(this)),
      location_(nullptr),
      discount_(new QLineEdit(this)),
      discountSymbol_(new QLabel(this)) {
    setObjectName(QStringLiteral("requestForm"));
    const ProductRequest& req = value_->value();

    // The whole request is one field of the form, as the save reads it.
    auto* requestField = new FormField(
        QStringLiteral("request"), new QWidget, [this] { return QVariant::fromValue(value_->value()); }, {},
        this);
    requestField->hide();
    // A change made through any input, or from outside, thus counts as a change of this one field.
    connect(value_, &RecordNotifier::changed, requestField, &FormField::valueChanged);
    form_->addField(requestField);

    // The pickers sit in boxes of their own, so that one can be replaced later without losing its
    // place in the main column.
    for (QWidget* box : {clientBox_, productBox_}) {
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
    }
    makeClientPicker();
    makeProductPicker();

    flavor_->setObjectName(QStringLiteral("requestFlavor"));
    // The activated signal comes only from the user's choice, so the index set by showFlavors is
    // not written back to the request.
    connect(flavor_, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= flavorsShown_.size()) return;
        // This is a copy because a refresh set off by the update may replace flavorsShown_ while
        // the change is still being applied.
        const Flavor chosen = flavorsShown_[index];
        value_->update(
            [&chosen](const ProductRequest& current) { return current.copyWith({.flavor = chosen}); });
    });

    // Typing can go down to 0.1, while the minus button stops at 1. The last rule judges the
    // request's total and not this text, so it relies on the edit handler having updated the
    // request.
    auto* quantityField =
        FormField::forLineEdit(QStringLiteral("quantity"), quantity_,
                               {Validators::required(), Validators::numeric(), Validators::min(kMinQuantity),
                                Validators::exactAmount(), totalKeptExactly()},
                               this);
    form_->addField(quantityField);
    quantity_->setObjectName(QStringLiteral("requestQuantity"));
    quantity_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    quantity_->setValidator(PriceFormater::priceFormater());
    // Only typing arrives here, not the form's own rewrites. The null text tells setQuantity to
    // leave the field as the user has it.
    connect(quantity_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Text that is no number yet changes nothing.
        if (const std::optional<Number> typed = FormNumber::number(text)) setQuantity(*typed, QString());
    });
    minus_->setObjectName(QStringLiteral("requestQuantityMinus"));
    plus_->setObjectName(QStringLiteral("requestQuantityPlus"));
    connect(minus_, &QToolButton::clicked, this, [this] { stepQuantity(false); });
    connect(plus_, &QToolButton::clicked, this, [this] { stepQuantity(true); });
    unit_->setObjectName(QStringLiteral("requestUnit"));
    unit_->setTextFormat(Qt::PlainText);

    QWidget* deliveryInput =
        priceInput(deliveryPrice_, QStringLiteral("requestDeliveryPrice"), deliverySymbol_,
                   {Validators::required(), Validators::numeric(), Validators::exactAmount()});
    // Unlike the quantity, a text that is no number counts as 0 here. The shown number is set
    // before the update, so a refresh during it finds no difference and does not turn a half-typed
    // text into 0.00.
    connect(deliveryPrice_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const Number typed = FormNumber::number(text).value_or(Number(0));
        deliveryShown_ = typed.toDouble();
        value_->update([&typed](const ProductRequest& current) {
            ProductRequest changed = current;
            changed.deliveryPrice = typed;
            return changed;
        });
    });
    // The upper bound is a function, worked out when the rule runs, so it follows later changes of
    // price, quantity and delivery price.
    QWidget* discountInput = priceInput(
        discount_, QStringLiteral("requestDiscount"), discountSymbol_,
        {Validators::required(), Validators::numeric(), Validators::min(0.0), Validators::exactAmount(),
         Validators::max([this] { return maxDiscount(value_->value()); })});
    // As with the delivery price, the shown number must be set before the update.
    connect(discount_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const double typed = FormNumber::parse(text).value_or(0.0);
        discountShown_ = typed;
        value_->update([typed](const ProductRequest& current) {
            ProductRequest changed = current;
            changed.discount = typed;
            return changed;
        });
    });

    connect(duration_, &TapField::tapped, this, &RequestForm::durationTapped);
    // The tap field only displays a formatted date, so the form reads the value from the request,
    // as whole microseconds. The duration has no rule and is not a field of the form.
    auto* createdField = new FormField(
        QStringLiteral("createdAt"), createdAt_,
        [this] { return QVariant::fromValue(value_->value().createdAt.microsecondsSinceEpoch()); },
        {Validators::required()}, this);
    form_->addField(createdField);
    auto* expiryField = new FormField(
        QStringLiteral("expirationDate"), expirationDate_,
        [this] { return QVariant::fromValue(value_->value().expirationDate.microsecondsSinceEpoch()); },
        {Validators::required()}, this);
    form_->addField(expiryField);
    connect(createdAt_, &TapField::tapped, this, &RequestForm::createdAtTapped);
    connect(expirationDate_, &TapField::tapped, this, &RequestForm::expirationDateTapped);
    validity_->setObjectName(QStringLiteral("requestValidity"));
    validity_->setAlignment(Qt::AlignCenter);

    // decorateLocation gets the input as an argument and does not go through location_, which is
    // still null until this constructor call returns.
    location_ = new AddressField(
        QStringLiteral("requestLocation"),
        [this](const Address& picked) {
            value_->update(
                [&picked](const ProductRequest& current) { return current.copyWith({.location = picked}); });
        },
        [this](QLineEdit* input, const std::optional<Address>& shown) { decorateLocation(input, shown); },
        this);
    // Delivered to a client only.
    location_->setOpenable([this] { return value_->value().client().has_value(); });

    // Equal stretch gives both halves the same width, and the top alignment keeps them level when
    // one grows taller than the other.
    auto* pair = new QHBoxLayout;
    pair->setSpacing(10);
    pair->addWidget(new LabelledInput(QStringLiteral("Delivery Price"), deliveryInput, this), 1,
                    Qt::AlignTop);
    pair->addWidget(new LabelledInput(QStringLiteral("Duration min"), duration_, this), 1, Qt::AlignTop);
    auto* dates = new QHBoxLayout;
    dates->setSpacing(10);
    dates->addWidget(new LabelledInput(QStringLiteral("createdAt"), createdField, this), 1, Qt::AlignTop);
    dates->addWidget(new LabelledInput(QStringLiteral("Expiration Date"), expiryField, this), 1,
                     Qt::AlignTop);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    column->addWidget(clientBox_);
    column->addWidget(productBox_);
    deletedProduct_->setObjectName(QStringLiteral("requestDeletedProduct"));
    deletedProduct_->setTextFormat(Qt::PlainText);
    ThemeStyleSheet::setStyleProperty(deletedProduct_, ThemeStyleSheet::kRoleProperty,
                                      QStringLiteral("fieldError"));
    deletedProduct_->hide();
    column->addWidget(deletedProduct_);
    column->addWidget(new LabelledInput(QStringLiteral("Flavor"), flavor_, this));
    column->addWidget(new LabelledInput(QStringLiteral("Quantity"), quantityRow(quantityField), this));
    column->addLayout(pair);
    column->addLayout(dates);
    column->addWidget(validity_);
    column->addWidget(new LabelledInput(QStringLiteral("Delivery Location"), location_, this));
    column->addWidget(new LabelledInput(QStringLiteral("Discount"), discountInput, this));
    // Spare height goes below the last input instead of spreading the rows apart.
    column->addStretch(1);

    // Start values; later ones come through refresh.
    quantityShown_ = req.quantity().toDouble();
    // Each shown number is set beside its text, so the refresh at the end finds no difference and
    // leaves these start texts alone.
    quantity_->setText(NumExtensions::format(req.quantity()));
    deliveryShown_ = req.deliveryPrice.toDouble();
    deliveryPrice_->setText(twoDecimals(deliveryShown_));
    discountShown_ = req.discount;
    discount_->setText(twoDecimals(discountShown_));
    translate();
    refresh();
}

// The field takes the spare width; the rest is aligned to the top, so the buttons stay beside the
// input when the field grows taller.
QWidget* RequestForm::quantityRow(QWidget* quantityField) {
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(minus_, 0, Qt::AlignTop);
    line->addWidget(quantityField, 1);
    line->addWidget(unit_, 0, Qt::AlignTop);
    line->addWidget(plus_, 0, Qt::AlignTop);
    unit_->setMinimumHeight(kStepButton);
    return row;
}

// The name serves as the input's object name, as the form's key and, with a suffix, as the
// symbol's name: requestDiscount gives requestDiscountSymbol. The FormField is returned, not the
// inner box, so that the caller lays out the part the form knows.
QWidget* RequestForm::priceInput(QLineEdit* input, const QString& name, QLabel* symbol,
                                 QList<Validator> rules) {
    input->setObjectName(name);
    input->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    input->setValidator(PriceFormater::priceFormater());
    symbol->setObjectName(name + QStringLiteral("Symbol"));
    symbol->setTextFormat(Qt::PlainText);
    // The currency's symbol follows the amount inside the field's frame.
    auto* box = new QWidget(this);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(input, 1);
    line->addWidget(symbol);
    // Focus given to the box goes to the input, since the form field knows only the box.
    box->setFocusProxy(input);
    auto* field = new FormField(
        name, box, [input] { return QVariant(input->text()); }, std::move(rules), this);
    // textChanged also covers rewrites by the program, so the form hears of values that came from
    // elsewhere, not only of typing.
    connect(input, &QLineEdit::textChanged, field, &FormField::valueChanged);
    field->setResetter([input, initial = input->text()] { input->setText(initial); });
    form_->addField(field);
    return field;
}

void RequestForm::makeClientPicker() {
    // Deleted later and not at once, because the old picker may be the one whose callback led
    // here.
    if (clientPicker_) clientPicker_->deleteLater();
    const ProductRequest& req = value_->value();
    // The picker gets its own copy of the record. A request that has only a client id starts it
    // empty.
    clientPicker_ = new SearchClientWidgetState(
        {.client = req.client() ? std::optional<Client>(*req.client()) : std::nullopt,
         .onChanged = [this](std::optional<Client> client) { chooseClient(client); },
         .key = req.id},
        clientBox_);
    clientPicker_->setObjectName(QStringLiteral("requestClientPicker"));
    clientBox_->layout()->addWidget(clientPicker_);
}

void RequestForm::makeProductPicker() {
    // A refused product leads here from inside this picker's own onChanged, so deleting it at once
    // would destroy an object still running.
    if (productPicker_) productPicker_->deleteLater();
    const ProductRequest& req = value_->value();
    productPicker_ = new SearchProductWidgetState(
        {.product = req.prod() ? std::optional<Product>(*req.prod()) : std::nullopt,
         .onChanged = [this](std::optional<Product> product) { chooseProduct(product); },
         .key = req.id},
        productBox_);
    productPicker_->setObjectName(QStringLiteral("requestProductPicker"));
    productBox_->layout()->addWidget(productPicker_);
}

// Setting a client can change the quantity and so the price tier, which is why this goes through
// repriced.
void RequestForm::chooseClient(const std::optional<Client>& client) {
    const ProductRequest changed =
        repriced(value_->value(), [&client](ProductRequest& req) { req.setClient(client); });
    // The client's extinguisher capacity is the quantity, written with two decimals.
    quantityShown_ = changed.quantity().toDouble();
    rewrite(quantity_, twoDecimals(quantityShown_));
    // The holder is changed last: a refresh set off by it then finds the text and the shown number
    // already in step, and keeps 3.00 instead of formatting it again.
    value_->replace(changed);
}

// The setter is called directly and not through repriced, because here a failure has to refuse the
// product instead of being swallowed. The work is done on a copy, so a refusal leaves the holder
// unchanged.
void RequestForm::chooseProduct(const std::optional<Product>& product) {
    ProductRequest changed = value_->value();
    try {
        changed.setProd(product ? std::make_shared<Product>(*product) : nullptr);
    } catch (const std::runtime_error&) {
        // No lot in stock or no price: the request keeps what it had, and the
        // picker is made again on it.
        emit productRefused();
        makeProductPicker();
        return;
    }
    value_->replace(changed);
}

// A null text means the user is typing and the field is left alone; the step buttons pass a text
// to be written. The shown number is set in both cases, before the holder changes, so that a
// refresh does not format the text again.
void RequestForm::setQuantity(Number quantity, const QString& text) {
    quantityShown_ = quantity.toDouble();
    if (!text.isNull()) rewrite(quantity_, text);
    value_->replace(
        repriced(value_->value(), [&quantity](ProductRequest& req) { req.setQuantity(quantity); }));
}

// Steps start from the request's quantity and not from the text, so a half-typed text is ignored
// and overwritten. Without a product nothing happens, and the same holds when minus has no lower
// number to give.
void RequestForm::stepQuantity(bool up) {
    const ProductRequest& req = value_->value();
    if (!req.prod()) return;
    const std::optional<Number> next = up ? plus(req.quantity()) : minus(req.quantity());
    if (next) setQuantity(*next, NumExtensions::format(*next));
}

// Rounding down before adding makes 2.5 go to 3 and 2 go to 3; rounding up alone would leave a
// whole number where it is.
Number RequestForm::plus(Number quantity) {
    return qlonglong(std::floor(quantity.toDouble())) + 1;
}

std::optional<Number> RequestForm::minus(Number quantity) {
    // Subtracting before rounding up takes 2.5 to 2 and 3 to 2, and 1.2 still reaches 1. From 1
    // the result is 0, which is no quantity, so there is no step.
    const double under = std::ceil(quantity.toDouble() - 1);
    if (under <= 0) return std::nullopt;
    return Number(qlonglong(under));
}

// The rule ignores the value passed to it and reads the holder each time it runs. It captures this
// form, so it must not be run after the form is gone.
Validator RequestForm::totalKeptExactly() const {
    return [this](const QVariant&) -> std::optional<ValidationMessage> {
        // The absolute value puts the same limit on a large negative total.
        if (std::abs(requestTotal(value_->value())) <= Money::kLargestExact) return std::nullopt;
        return ValidationMessage{QStringLiteral("The net total must be at most {max}"),
                                 {{QStringLiteral("max"), FormNumber::boundText(Money::kLargestExact)}}};
    };
}

// The sum is made in Money and becomes a double only at the end. A price of 10, a quantity of 3
// and a delivery price of 5 allow a discount of up to 35.
double RequestForm::maxDiscount(const ProductRequest& req) {
    return (Money(req.price.value) * req.quantity() + req.deliveryPrice).toDouble();
}

// The id is remembered and compared in refresh, so the note goes away by itself once the request
// has another product; nothing has to reset it.
void RequestForm::showDeletedProduct(const QString& productId) {
    deletedProductId_ = productId;
    refresh();
}

void RequestForm::refresh() {
    const ProductRequest& req = value_->value();
    const bool withProduct = req.prod() != nullptr;
    // An empty remembered id means no deletion was reported; without that test, a request with an
    // empty product id would show the note.
    deletedProduct_->setVisible(!withProduct && !deletedProductId_.isEmpty() &&
                                req.productId == deletedProductId_);
    // Another device's client or product: the pickers start over on it.
    const QString pickedClient =
        clientPicker_->selectedClient() ? clientPicker_->selectedClient()->id : QString();
    // A client the user has just picked already has the same id, so the picker is not replaced
    // while in use. Only ids are compared, with an empty text for none, so new details under the
    // same id do not rebuild it.
    if (pickedClient != (req.client() ? req.client()->id : QString())) makeClientPicker();
    const QString pickedProduct =
        productPicker_->selectedProduct() ? productPicker_->selectedProduct()->id : QString();
    if (pickedProduct != (withProduct ? req.prod()->id : QString())) makeProductPicker();

    showFlavors(req);
    showQuantity(req);
    // A typed 5 stays 5, since its number equals the request's; a 7 from elsewhere is written as
    // 7.00.
    if (req.deliveryPrice.toDouble() != deliveryShown_) {
        deliveryShown_ = req.deliveryPrice.toDouble();
        rewrite(deliveryPrice_, twoDecimals(deliveryShown_));
    }
    if (req.discount != discountShown_) {
        discountShown_ = req.discount;
        rewrite(discount_, twoDecimals(discountShown_));
    }
    const QString symbol = PriceFormater::symbol(req.currency);
    deliverySymbol_->setText(symbol);
    discountSymbol_->setText(symbol);
    duration_->showValue(deliveryDurationText(req.deliveryDuration));
    createdAt_->showValue(MyDateTime::formatDate(req.createdAt));
    expirationDate_->showValue(MyDateTime::formatDate(req.expirationDate));
    validity_->setText(CalendarDuration::words(CalendarDuration::between(req.createdAt, req.expirationDate)));
    location_->showAddress(req.location ? std::optional<Address>(*req.location) : std::nullopt);
    // A client can be added or removed while the address stays the same, so this is set on each
    // refresh.
    location_->input()->setEnabled(req.client().has_value());

    // The list type is spelled out because the pointers are of different widget classes. The
    // duration is left out on purpose: it can change without a product.
    for (QWidget* input :
         std::initializer_list<QWidget*>{flavor_, deliveryPrice_, createdAt_, expirationDate_, discount_})
        input->setEnabled(withProduct);
    // Read-only and not disabled, so the quantity can still be selected and copied.
    quantity_->setReadOnly(!withProduct);
    minus_->setEnabled(withProduct);
    plus_->setEnabled(withProduct);
}

// Row i of the box is entry i of flavorsShown_, and the choice handler relies on this, so both are
// replaced together. An unchanged list is left alone, which avoids emptying the box on each
// refresh.
void RequestForm::showFlavors(const ProductRequest& req) {
    const QList<Flavor> flavors = req.prod() ? req.prod()->flavors : QList<Flavor>();
    if (flavors != flavorsShown_) {
        flavorsShown_ = flavors;
        flavor_->clear();
        for (const Flavor& flavor : flavors) flavor_->addItem(flavor.name);
    }
    // A flavor the product does not list gives -1 from indexOf, which shows no selection, as does
    // a request without a flavor.
    flavor_->setCurrentIndex(req.flavor ? int(flavorsShown_.indexOf(*req.flavor)) : -1);
}

void RequestForm::showQuantity(const ProductRequest& req) {
    if (req.quantity().toDouble() != quantityShown_) {
        quantityShown_ = req.quantity().toDouble();
        rewrite(quantity_, NumExtensions::format(req.quantity()));
    }
    // The conditional makes a temporary optional, which the const reference keeps alive until the
    // end of the function.
    const std::optional<QString>& unit = req.prod() ? req.price.unit : std::nullopt;
    unit_->setText(unit && !unit->isEmpty() ? MyString::tr(*unit) + QStringLiteral(" X") : QString());
}

// Actions are added here and none are removed, so the input passed in must not have them yet; a
// second call on the same one would double its icons.
void RequestForm::decorateLocation(QLineEdit* input, const std::optional<Address>& shown) {
    const ThemeData theme = ThemeService::baseTheme();
    input->addAction(AppIcons::icon(AppIcons::Name::place, theme.colors.primary, 20),
                     QLineEdit::LeadingPosition);
    input->setPlaceholderText(MyString::tr(QStringLiteral("Pick Location")));
    if (shown) {
        QAction* clear = input->addAction(AppIcons::icon(AppIcons::Name::close, theme.colors.hint, 18),
                                          QLineEdit::TrailingPosition);
        clear->setObjectName(QStringLiteral("requestLocationClear"));
        // The line edit owns the action, so this connection ends with the input. The location is
        // reset on a copy, and the holder changes only through the copy returned.
        connect(clear, &QAction::triggered, this, [this] {
            value_->update([](const ProductRequest& current) {
                ProductRequest changed = current;
                changed.location.reset();
                return changed;
            });
        });
    }
    input->setEnabled(value_->value().client().has_value());
}

void RequestForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // refresh is needed after translate because the unit, the duration and the validity are worded
    // there. The amounts are unchanged, so a text being typed survives a language switch.
    if (event->type() == QEvent::LanguageChange) {
        translate();
        refresh();
    }
}

void RequestForm::translate() {
    const ThemeData theme = ThemeService::baseTheme();
    minus_->setIcon(AppIcons::icon(AppIcons::Name::remove, theme.colors.primary, 24));
    plus_->setIcon(AppIcons::icon(AppIcons::Name::add, theme.colors.primary, 24));
    // decorateLocation sets this placeholder for an input it is given; here the one already on
    // screen gets it in the new language.
    if (location_->input())
        location_->input()->setPlaceholderText(MyString::tr(QStringLiteral("Pick Location")));
    deletedProduct_->setText(MyString::tr(QStringLiteral("Deleted product")));
}
