/*
 * The form edits one product held outside it. Inputs send their edits through update(), which
 * writes a changed copy into the holder, while the photo section and the price cards write to the
 * same holder themselves; refresh() then carries the product back into the inputs. The constructor
 * wires the signals and fills only name, brand and description, so refresh() has to run once
 * before the currency picker, the price rows, the dates and the switch show anything of the
 * product. Picking an expiration date or duration is left to whoever listens to the tapped
 * signals.
 */
#include "pages/home/storage/product_form.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include "extensions/calendar_duration.h"
#include "extensions/date_formater.h"
#include "extensions/my_string.h"
#include "extensions/num_extensions.h"
#include "pages/home/clients/labelled_input.h"
#include "pages/home/storage/flavor_editor.h"
#include "pages/home/storage/photos_edit.h"
#include "pages/home/storage/price_row.h"
#include "pages/home/storage/price_section.h"
#include "pages/home/storage/tap_field.h"
#include "shared/forms/form.h"
#include "shared/forms/form_field.h"
#include "shared/forms/shown_text.h"
#include "shared/forms/validators.h"
#include "shared/phone_field/currency_picker.h"
#include "shared/toggle_switch.h"
#include "widgets/theme_style_sheet.h"

namespace {

// Both limits count UTF-16 code units, as QString::size() does, so an emoji outside the basic
// plane uses two of the 70.
constexpr qsizetype kProductNameLength = 70;
constexpr qsizetype kProductDescriptionLength = 250;
constexpr int kDescriptionMinLines = 2;
// fields() and mergedAtSave() must name this field identically, so both take the label from here.
constexpr int kDescriptionMaxLines = 5;
// The purchase lots' field, by its label.
const QString kPurchaseLots = QStringLiteral("Purchase Prices");

QLineEdit* lineEdit(const QString& objectName, QWidget* parent) {
    auto* input = new QLineEdit(parent);
    input->setObjectName(objectName);
    return input;
}

// The locale is fixed, so the date does not follow the interface's language; the day has no
// leading zero while the month has one, as in 5-03-2024.
QString createdText(const engine::DateTime& createdAt) {
    return DateFormater(QStringLiteral("d-MM-yyyy"), QStringLiteral("fr")).format(createdAt);
}

// A missing duration becomes an empty text.
QString durationText(const std::optional<Product::Duration>& duration) {
    return duration ? CalendarDuration::words(*duration) : QString();
}

}  // namespace

ProductForm::ProductForm(RecordHolder<Product>* value, QWidget* parent)
    : QWidget(parent),
      value_(value),
      form_(new Form(this)),
      name_(lineEdit(QStringLiteral("productName"), this)),
      brand_(lineEdit(QStringLiteral("productBrand"), this)),
      description_(new QPlainTextEdit(this)),
      currencyBox_(new QWidget(this)),
      quantity_(lineEdit(QStringLiteral("productQuantity"), this)),
      createdAt_(lineEdit(QStringLiteral("productCreatedAt"), this)),
      expirationDate_(new TapField(QStringLiteral("productExpirationDate"), this)),
      expirationDuration_(new TapField(QStringLiteral("productExpirationDuration"), this)),
      active_(new ToggleSwitch(this)) {
    setObjectName(QStringLiteral("productForm"));
    const Product& product = value_->value();
    // The whole product is one field of the form, as the save reads it.
    auto* productField = new FormField(
        QStringLiteral("prod"), new QWidget, [this] { return QVariant::fromValue(value_->value()); }, {},
        this);
    productField->hide();
    // Changes that reach the holder past the form's own inputs, such as a new photo or price row,
    // are announced to the form this way too.
    connect(value_, &RecordNotifier::changed, productField, &FormField::valueChanged);
    form_->addField(productField);

    auto* nameField = FormField::forLineEdit(
        QStringLiteral("name"), name_,
        {Validators::required(), Validators::maxLength(kProductNameLength, LengthUnit::Utf16CodeUnits)},
        this);
    form_->addField(nameField);
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { update({.name = text}); });
    // An empty brand passes, since the length is checked only when there is text; the name above
    // is required.
    auto* brandField = FormField::forLineEdit(
        QStringLiteral("brand"), brand_,
        {Validators::whenFilled({Validators::maxLength(kProductNameLength, LengthUnit::Utf16CodeUnits)})},
        this);
    form_->addField(brandField);
    connect(brand_, &QLineEdit::textEdited, this, [this](const QString& text) { update({.brand = text}); });

    // The flavor editor does not know the holder; it gets a callback and its lists enter the
    // product through update(). It and the photo section start locked, and refresh() decides
    // whether they can be edited.
    flavors_ = new FlavorEditor(
        product.flavors, [this](QList<Flavor> flavors) { update({.flavors = std::move(flavors)}); }, product,
        false, this);
    photos_ = new PhotosEditor(value_, false, this);

    description_->setObjectName(QStringLiteral("productDescription"));
    // Tab leaves the field instead of entering a tab character, so the form can be walked through
    // by keyboard.
    description_->setTabChangesFocus(true);
    auto* descriptionField = FormField::forPlainTextEdit(
        QStringLiteral("description"), description_,
        {Validators::whenFilled(
            {Validators::maxLength(kProductDescriptionLength, LengthUnit::Utf16CodeUnits)})},
        this);
    form_->addField(descriptionField);
    description_->installEventFilter(this);
    // Covers lines gained or lost by typing; a change of width is caught by the event filter.
    connect(description_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
            this, &ProductForm::fitDescription);
    connect(description_, &QPlainTextEdit::textChanged, this, [this] {
        followTextDirection();
        const QString text = description_->toPlainText();
        // textChanged also fires when the code sets the text, unlike textEdited on the line edits.
        // Comparing with the product stops such a showing from being written back as an edit, and
        // a missing description counts as empty.
        if (text != value_->value().description.value_or(QString())) update({.description = text});
    });

    // The box is a fixed place in the column, so the picker inside can be replaced without
    // disturbing the rows around it.
    new QVBoxLayout(currencyBox_);
    currencyBox_->layout()->setContentsMargins(0, 0, 0, 0);

    // The cards are made in the order of PriceLists::all(), which is also the order of the enum;
    // section() relies on that.
    for (PriceList list : PriceLists::all()) sections_ << new PriceSection(list, value_, form_, this);

    quantity_->setReadOnly(true);
    quantity_->setEnabled(false);
    createdAt_->setEnabled(false);
    connect(expirationDate_, &TapField::tapped, this, &ProductForm::expirationDateTapped);
    // Clearing goes through a flag, because a change that leaves the date unset has to mean "keep
    // it", as it does for every other edit.
    connect(expirationDate_, &TapField::cleared, this,
            [this] { update({.expirationDateForcedNull = true}); });
    connect(expirationDuration_, &TapField::tapped, this, &ProductForm::expirationDurationTapped);
    connect(expirationDuration_, &TapField::cleared, this,
            [this] { update({.expirationDurationForcedNull = true}); });
    active_->setObjectName(QStringLiteral("productActive"));
    connect(active_, &ToggleSwitch::clicked, this, [this](bool on) { update({.isActive = on}); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(new LabelledInput(QStringLiteral("Name"), nameField, this));
    column->addWidget(new LabelledInput(QStringLiteral("Brand"), brandField, this));
    column->addWidget(flavors_);
    column->addWidget(photos_);
    column->addWidget(new LabelledInput(QStringLiteral("Description"), descriptionField, this));
    column->addWidget(new LabelledInput(QStringLiteral("Currency"), currencyBox_, this));
    for (PriceSection* section : std::as_const(sections_)) column->addWidget(section);
    column->addWidget(new LabelledInput(QStringLiteral("Quantity"), quantity_, this));
    column->addWidget(new LabelledInput(QStringLiteral("Created At"), createdAt_, this));
    column->addWidget(new LabelledInput(QStringLiteral("Expiration Date"), expirationDate_, this));
    column->addWidget(new LabelledInput(QStringLiteral("Expiration Duration"), expirationDuration_, this));
    column->addWidget(activeRow());
    column->addStretch(1);

    // Start values; later ones come through refresh.
    showRecordText(name_, product.name);
    showRecordText(brand_, product.brand.value_or(QString()));
    description_->setPlainText(product.description.value_or(QString()));
    followTextDirection();
    fitDescription();
}

// Each entry pairs a label with the product member behind it. Quantity and Created At are absent
// because the form shows them without letting anyone edit them.
QList<RecordField<Product>> ProductForm::fields() {
    using Field = RecordField<Product>;
    return {Field::of(QStringLiteral("Name"), &Product::name),
            Field::of(QStringLiteral("Brand"), &Product::brand),
            Field::of(QStringLiteral("Flavor"), &Product::flavors),
            Field::of(QStringLiteral("Photos"), &Product::photos),
            Field::of(QStringLiteral("Description"), &Product::description),
            Field::of(QStringLiteral("Currency"), &Product::currency),
            Field::of(kPurchaseLots, &Product::purchasePrices),
            Field::of(QStringLiteral("Offer Price"), &Product::offerPrice),
            Field::of(QStringLiteral("Prices"), &Product::prices),
            Field::of(QStringLiteral("Expiration Date"), &Product::expirationDate),
            Field::of(QStringLiteral("Expiration Duration"), &Product::expirationDuration),
            Field::of(QStringLiteral("is Active"), &Product::isActive)};
}

// The names returned here are labels and have to match entries of fields() exactly.
QSet<QString> ProductForm::mergedAtSave() {
    return {kPurchaseLots};
}

// Called once while the constructor fills the column, and the place where activeLabel_ is created.
// The switch already exists by then and moves into this row with the layout.
QWidget* ProductForm::activeRow() {
    auto* row = new QWidget(this);
    activeLabel_ = new QLabel(row);
    activeLabel_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("fieldLabel"));
    activeLabel_->setBuddy(active_);
    activeLabel_->setText(MyString::tr(QStringLiteral("is Active")));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(activeLabel_, 1);
    line->addWidget(active_);
    return row;
}

// The enum value is the index into the cards; an index outside the list gives a null pointer.
PriceSection* ProductForm::section(PriceList list) const {
    return sections_.value(static_cast<int>(list));
}

// The map is built anew from the rows present at the call, keyed like "prices-0". A refresh that
// shortens a list deletes rows and their unit fields, so the map should be fetched again rather
// than kept.
QHash<QString, ClientUnitField*> ProductForm::unitControllers() const {
    QHash<QString, ClientUnitField*> units;
    for (PriceSection* section : sections_)
        for (int position = 0; position < section->rows().size(); ++position)
            units.insert(PriceLists::rowKey(section->list(), position),
                         section->rows()[position]->unitField());
    return units;
}

// The change is applied to the product as the holder has it at that moment, not to an older copy.
// Typing a name and then a brand therefore keeps both, though each edit names only one member.
void ProductForm::update(const Product::Changes& changes) {
    value_->update([&changes](const Product& product) { return product.copyWith(changes); });
}

// The first call creates the picker, later ones mostly just enable or disable it. Choosing another
// currency writes its code to the product, and the next refresh arrives here with a code that
// differs from the one shown and replaces the picker.
void ProductForm::showCurrency(const QString& code, bool enabled) {
    // The picker shows the code it is made with: a new code needs a new one.
    if (!currency_ || code != currencyShown_) {
        currencyShown_ = code;
        // The old picker may be the very one whose callback led here, so it is deleted only when
        // control is back in the event loop.
        if (currency_) currency_->deleteLater();
        currency_ = new CurrencyPicker(code, FieldDecoration{}, [this](const Country& chosen) {
            update({.currency = chosen.currencyCode});
        });
        currency_->setObjectName(QStringLiteral("productCurrency"));
        currencyBox_->layout()->addWidget(currency_);
    }
    currency_->setEnabled(enabled);
}

// Adds up the real heights of the first five lines, pads short text to two, then adds margins and
// frame. Longer text keeps the height of five lines and scrolls.
void ProductForm::fitDescription() {
    // Between two and five lines, as tall as the text's own lines at the
    // field's width (an Arabic line stands taller than a Latin one).
    const qreal plainLine = QFontMetricsF(description_->font()).lineSpacing();
    qreal text = 0;
    int lines = 0;
    for (QTextBlock block = description_->document()->begin();
         block.isValid() && lines < kDescriptionMaxLines; block = block.next()) {
        const QTextLayout* layout = block.layout();
        const int count = layout ? layout->lineCount() : 0;
        // A block that has not been laid out yet reports no lines; it is counted as one line of
        // the plain font height so that it is not lost from the sum.
        if (count == 0) {
            text += plainLine;
            ++lines;
        }
        // The limit is tested within a block as well, since one long paragraph can wrap into more
        // than five lines.
        for (int line = 0; line < count && lines < kDescriptionMaxLines; ++line, ++lines)
            text += layout->lineAt(line).height();
    }
    // With a line height of 17, a single line gives 17 + 17 = 34; from two lines on the difference
    // is not positive and nothing is added.
    text += std::max(0, kDescriptionMinLines - lines) * plainLine;
    // What the widget needs around its viewport. Before the field has been laid out this can come
    // out too small, so twice the frame width serves as the lower bound.
    const int chrome = description_->height() - description_->viewport()->height();
    // The height is rounded up so that no part of a pixel is cut off the last line. Text of 34
    // with a document margin of 4 and a frame of 1 gives 34 + 8 + 2 = 44.
    description_->setFixedHeight(int(std::ceil(text)) + 2 * int(description_->document()->documentMargin()) +
                                 std::max(chrome, 2 * description_->frameWidth()));
}

void ProductForm::followTextDirection() {
    // Written in the direction of its own text; empty, in the interface's.
    QTextOption option = description_->document()->defaultTextOption();
    const Qt::LayoutDirection direction = MyString::textDir(description_->toPlainText());
    // Setting the option lays the whole document out again, so it is done only when the direction
    // really turns, not at each key.
    if (option.textDirection() != direction) {
        option.setTextDirection(direction);
        // AlignAbsolute keeps left as left: without it Qt mirrors the alignment for right-to-left
        // text, and AlignRight would end up on the left side.
        option.setAlignment(direction == Qt::RightToLeft ? Qt::AlignRight | Qt::AlignAbsolute
                                                         : Qt::AlignLeft | Qt::AlignAbsolute);
        description_->document()->setDefaultTextOption(option);
    }
}

// Only a change of width counts. fitDescription() sets the height, which sends a resize of its
// own; reacting to that one as well would call it again without need.
bool ProductForm::eventFilter(QObject* watched, QEvent* event) {
    // A new width wraps the text anew; the frame around it is known once the
    // field has laid itself out, so the fit waits for that.
    if (watched == description_ && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(event)->oldSize().width() != description_->width())
        QMetaObject::invokeMethod(this, &ProductForm::fitDescription, Qt::QueuedConnection);
    // The event is only watched, not consumed, so the description still gets its resize.
    return QWidget::eventFilter(watched, event);
}

// The price cards get their own language event and translate themselves, so only the label made
// here is handled.
void ProductForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        activeLabel_->setText(MyString::tr(QStringLiteral("is Active")));
}

// Brings every part in line with the product and can be called repeatedly. With enabled false the
// whole form becomes read-only, but the values are still updated.
void ProductForm::refresh(bool enabled) {
    const Product& product = value_->value();
    // What the user typed stays; the inputs they left alone show the product.
    showRecordText(name_, product.name);
    showRecordText(brand_, product.brand.value_or(QString()));
    // Setting the text would throw the cursor back to the start and clear the undo history, so a
    // description with focus is left alone, and so is one that already reads the same.
    if (!description_->hasFocus() && description_->toPlainText() != product.description.value_or(QString()))
        description_->setPlainText(product.description.value_or(QString()));
    flavors_->update(product.flavors, product, enabled);
    photos_->setEditable(enabled);
    showCurrency(product.currency, enabled);
    // Each card matches its rows to its list here, which is also when the rows are first made.
    for (PriceSection* section : std::as_const(sections_)) section->refresh(enabled);
    // The total is asked of the product at each refresh; it has no input that could set it.
    quantity_->setText(NumExtensions::format(Number(product.quantity())));
    createdAt_->setText(createdText(product.createdAt));
    expirationDate_->showValue(product.expirationDateFormatter());
    // Without a duration the field gets an empty text.
    expirationDuration_->showValue(durationText(product.expirationDuration));
    active_->setChecked(product.isActive);
    // Quantity and creation date are left out on purpose of this loop, so they stay disabled even
    // when the rest can be edited.
    for (QWidget* input : std::initializer_list<QWidget*>{name_, brand_, description_, expirationDate_,
                                                          expirationDuration_, active_})
        input->setEnabled(enabled);
}
