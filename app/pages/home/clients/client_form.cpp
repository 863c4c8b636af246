/*
 * Edits the client kept in a RecordHolder: an input's change goes through update into the record,
 * and refresh brings the record back into the inputs. The fields added to the form carry the
 * validators, and one hidden field gives the whole record as its value. The plain line edits write
 * on textEdited, which Qt sends for typing but not for setText, so filling them causes no update.
 * refresh compares most values before writing, so that the user's typing is not disturbed.
 */
#include "pages/home/clients/client_form.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "extensions/price_formater.h"
#include "mixin/my_build_context.h"
#include "pages/home/clients/client_avatar.h"
#include "pages/home/clients/client_legal_info.h"
#include "pages/home/clients/client_unit_field.h"
#include "pages/home/clients/labelled_input.h"
#include "shared/address_picker/address_field.h"
#include "shared/forms/form.h"
#include "shared/forms/form_field.h"
#include "shared/forms/shown_text.h"
#include "shared/forms/validators.h"
#include "shared/phone_field/form_builder_phone_field.h"
#include "shared/phone_field/formatted_line_edit.h"
#include "shared/phone_field/waiting_phone_field.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kPairGap = 10;
constexpr int kYearDigits = 4;

// The capacity a text gives: a whole number stays whole; no number is 0.
Number capacityOf(const QString& text) {
    // Whole numbers are tried first: "6" gives the integer 6, "2.5" fails there and gives the
    // decimal 2.5, and an empty text fails both and gives 0.
    bool whole = false;
    const qlonglong integer = text.toLongLong(&whole);
    if (whole) return integer;
    bool decimal = false;
    const double value = text.toDouble(&decimal);
    return decimal ? Number(value) : Number(0);
}

// A whole capacity is written without a decimal part: 6 gives "6", 2.5 gives "2.5".
QString capacityText(const Number& capacity) {
    return capacity.isInteger() ? QString::number(capacity.integer()) : QString::number(capacity.decimal());
}

}  // namespace

// The record holder is kept as a plain pointer and read by the callbacks below, so it must outlive
// the form.
ClientForm::ClientForm(RecordHolder<Client>* value, std::function<QCoro::Task<QString>()> country,
                       QWidget* parent)
    : QWidget(parent),
      value_(value),
      form_(new Form(this)),
      avatar_(new ClientAvatar(this)),
      firstName_(lineEdit(QStringLiteral("clientFirstName"))),
      lastName_(lineEdit(QStringLiteral("clientLastName"))),
      email_(lineEdit(QStringLiteral("clientEmail"))),
      carType_(lineEdit(QStringLiteral("clientCarType"))),
      yearModel_(new FormattedLineEdit(this)),
      capacity_(lineEdit(QStringLiteral("clientCapacity"))),
      unit_(new ClientUnitField(this)) {
    setObjectName(QStringLiteral("clientForm"));
    const Client& client = value_->value();
    // The whole record is one field of the form, as the save reads it.
    auto* clientField = new FormField(
        QStringLiteral("client"), new QWidget, [this] { return QVariant::fromValue(value_->value()); }, {},
        this);
    // It has nothing to show and is not placed in the column below.
    clientField->hide();
    // A change to the record from any input, or from outside the form, counts as a change of this
    // field.
    connect(value_, &RecordNotifier::changed, clientField, &FormField::valueChanged);
    form_->addField(clientField);

    FormField* firstNameField =
        addField(FormField::forLineEdit(QStringLiteral("firstName"), firstName_, {Validators::required()}));
    connect(firstName_, &QLineEdit::textEdited, this,
            [this](const QString& text) { update({.firstName = text}); });
    FormField* lastNameField =
        addField(FormField::forLineEdit(QStringLiteral("lastName"), lastName_, {Validators::required()}));
    connect(lastName_, &QLineEdit::textEdited, this,
            [this](const QString& text) { update({.lastName = text}); });

    FormBuilderPhoneField::Options phoneOptions;
    phoneOptions.initialValue = client.phoneNumber;
    phoneOptions.validator = Validators::required();
    phoneOptions.onChanged = [this](const QString& number) {
        // A number the record already has is not written, so showing the record's own number makes
        // no update.
        if (number != value_->value().phoneNumber) update({.phoneNumber = number});
    };
    // country() gives a task that may finish later; the field is taken from the result at once and
    // joins the form without waiting.
    phone_ = FormBuilderPhoneField::waitForCounteryFormBuilderPhoneField(
        country(), FieldDecoration{{}, {}, AppIcons::Name::phone}, QStringLiteral("phone_internal"),
        phoneOptions);
    // No parent was passed when it was made.
    phone_->setParent(this);
    addField(phone_->field());

    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    emailField_ = addField(FormField::forIdentifier(QStringLiteral("email"), email_,
                                                    {Validators::whenFilled({Validators::email()})}));
    // The field's value is stored instead of the typed text, and refresh compares that same value;
    // the two have to stay alike.
    connect(email_, &QLineEdit::textEdited, this,
            [this] { update({.email = emailField_->value().toString()}); });

    address_ = new AddressField(
        QStringLiteral("clientAddress"), [this](const Address& picked) { update({.address = picked}); },
        [this](QLineEdit* input, const std::optional<Address>& shown) { decorateAddress(input, shown); },
        this);
    // Asked through a function, so the field follows enabled_ as refresh last set it.
    address_->setOpenable([this] { return enabled_; });
    address_->showAddress(client.address);

    connect(carType_, &QLineEdit::textEdited, this,
            [this](const QString& text) { update({.carType = text}); });
    yearModel_->setObjectName(QStringLiteral("clientYearModel"));
    yearModel_->setInputMethodHints(Qt::ImhDigitsOnly);
    QList<TextInputFormatter> yearRules = FormBuilderPhoneField::phoneNumberInputFormatters();
    // The phone field's formatters are used again here, with the length limit added after them.
    yearRules << TextInputFormatters::lengthLimiting(kYearDigits);
    yearModel_->setFormatters(yearRules);
    // The limit of four digits stops longer input, and the minimum of 1000 fails a year typed
    // halfway, such as "20".
    FormField* yearField = addField(FormField::forLineEdit(
        QStringLiteral("yearModel"), yearModel_,
        {Validators::whenFilled({Validators::numeric(), Validators::max(9999), Validators::min(1000)})}));
    // This input passes its text through formatters, so the record takes the accepted text and not
    // the raw typing.
    connect(yearModel_, &FormattedLineEdit::accepted, this,
            [this](const QString& text) { update({.yearModel = text}); });

    capacity_->setValidator(PriceFormater::priceFormater());
    capacity_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    FormField* capacityField = addField(
        FormField::forLineEdit(QStringLiteral("fireExtinguisherCapacity"), capacity_,
                               {Validators::whenFilled({Validators::numeric(), Validators::exactAmount()})}));
    // Text that is no number is stored as 0, also when the input is emptied.
    connect(capacity_, &QLineEdit::textEdited, this,
            [this](const QString& text) { update({.fireExtinguisherCapacity = capacityOf(text)}); });
    connect(unit_, &ClientUnitField::unitChanged, this,
            [this](const QString& name) { update({.fireExtinguisherUnit = name}); });

    // The legal part has no access to the record; it hands its changes to update like the other
    // inputs.
    legal_ = new ClientLegalInfo([this](const Client::Changes& changes) { update(changes); }, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(avatar_, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(new LabelledInput(QStringLiteral("First Name"), firstNameField, this));
    column->addWidget(new LabelledInput(QStringLiteral("Last Name"), lastNameField, this));
    column->addWidget(new LabelledInput(QStringLiteral("Phone Number"), phone_, this));
    column->addWidget(new LabelledInput(QStringLiteral("Email"), emailField_, this));
    column->addWidget(new LabelledInput(QStringLiteral("Address"), address_, this));
    column->addWidget(pair(new LabelledInput(QStringLiteral("Car Type"), carType_, this),
                           new LabelledInput(QStringLiteral("Year Model"), yearField, this)));
    column->addWidget(pair(new LabelledInput(QStringLiteral("Fire Ext Capacity"), capacityField, this),
                           new LabelledInput(QStringLiteral("Unit"), unit_, this)));
    column->addWidget(legal_);
    column->addStretch(1);

    // Start values; later ones come through refresh.
    showRecordText(firstName_, client.firstName);
    showRecordText(lastName_, client.lastName);
    showRecordText(email_, client.email.value_or(QString()));
    showRecordText(carType_, client.carType.value_or(QString()));
    yearModel_->setAcceptedText(client.yearModel.value_or(QString()));
    capacity_->setText(capacityText(client.fireExtinguisherCapacity));
    unit_->setUnit(client.fireExtinguisherUnit);
}

// Called from the constructor's initializer list, so it may use the QWidget base but no member of
// the form.
QLineEdit* ClientForm::lineEdit(const QString& objectName) {
    auto* input = new QLineEdit(this);
    input->setObjectName(objectName);
    return input;
}

// Returns the field it was given, so that a caller can add it to the form and keep it for the
// column in one step.
FormField* ClientForm::addField(FormField* field) {
    form_->addField(field);
    return field;
}

// Both halves get the same width, and the top alignment keeps them level when one grows taller.
// The layout makes the box their new parent.
QWidget* ClientForm::pair(QWidget* start, QWidget* end) {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kPairGap);
    row->addWidget(start, 1, Qt::AlignTop);
    row->addWidget(end, 1, Qt::AlignTop);
    return box;
}

// Starts from the record's current client, so edits in different inputs add up. changes is
// captured by reference, so the holder must run the function before its update returns.
void ClientForm::update(const Client::Changes& changes) {
    value_->update([&changes](const Client& client) { return client.copyWith(changes); });
}

// Each call adds its icons anew, so it has to be given an input that does not have them yet.
void ClientForm::decorateAddress(QLineEdit* input, const std::optional<Address>& shown) {
    const ThemeData theme = ThemeService::baseTheme();
    input->addAction(AppIcons::icon(AppIcons::Name::locationOn, theme.colors.primary, 20),
                     QLineEdit::LeadingPosition);
    // The clear button is there only while there is an address to remove.
    if (shown) {
        QAction* clear = input->addAction(AppIcons::icon(AppIcons::Name::close, theme.colors.hint, 18),
                                          QLineEdit::TrailingPosition);
        clear->setObjectName(QStringLiteral("clientAddressClear"));
        connect(clear, &QAction::triggered, this, [this] {
            // Other updates leave the address empty to mean no change, so removing it needs a flag
            // of its own.
            if (enabled_) update({.forceAddressNull = true});
        });
    }
    // An input made later takes the state that refresh last stored.
    input->setEnabled(enabled_);
}

void ClientForm::refresh(bool enabled) {
    // Stored before showAddress below, because the address field's callbacks read it.
    enabled_ = enabled;
    const Client& client = value_->value();
    // What the user typed stays; the fields they left alone show the client.
    for (const auto& [input, text] :
         {std::pair(firstName_, client.firstName), std::pair(lastName_, client.lastName),
          std::pair(carType_, client.carType.value_or(QString()))})
        showRecordText(input, text);
    // Compared by the field's value, so the typed text stays when it already stands for the
    // record's email.
    if (emailField_->value().toString() != client.email.value_or(QString()))
        showRecordText(email_, client.email.value_or(QString()));
    if (yearModel_->text() != client.yearModel.value_or(QString()))
        yearModel_->setAcceptedText(client.yearModel.value_or(QString()));
    // Compared as numbers, not as texts: a typed "2.50" equals the record's 2.5 and stays as it
    // is, and an emptied input counts as 0 and stays empty.
    if (capacityOf(capacity_->text()) != client.fireExtinguisherCapacity)
        capacity_->setText(capacityText(client.fireExtinguisherCapacity));
    if (unit_->unit() != client.fireExtinguisherUnit) unit_->setUnit(client.fireExtinguisherUnit);
    FormBuilderPhoneField* phone = phone_->field();
    if (phone->value().toString() != client.phoneNumber) phone->showNumber(client.phoneNumber);
    address_->showAddress(client.address);

    // The address input is asked for here, after showAddress, so that it is the one now in place.
    for (QWidget* input :
         std::initializer_list<QWidget*>{firstName_, lastName_, phone_, email_, address_->input(), carType_,
                                         yearModel_, capacity_, unit_})
        input->setEnabled(enabled);
    // The legal part is hidden when the form is disabled, yet it still gets the client, so it is
    // up to date when shown again.
    legal_->setVisible(enabled);
    legal_->showClient(client, enabled);
}
