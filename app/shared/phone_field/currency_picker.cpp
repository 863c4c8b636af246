/*
 * Builds a one-line box from the country found for a currency code, and turns clicks and keys on
 * its read-only name edit into a currency dialog. The lookup happens once, in the constructor, and
 * the parts are filled from its result or left empty. A choice goes from the dialog's chosen
 * signal straight to the caller's callback; country_ and the labels stay as they were.
 */
#include "shared/phone_field/currency_picker.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "extensions/my_country.h"
#include "mixin/my_build_context.h"
#include "models/country_table.h"
#include "shared/phone_field/country_list_dialog.h"
#include "shared/phone_field/phone_input_box.h"
#include "utils/country_flag.h"
#include "widgets/theme_style_sheet.h"

CurrencyPicker::CurrencyPicker(const QString& currencyCode, FieldDecoration decoration, OnChanged onChanged,
                               QWidget* parent)
    : QWidget(parent),
      country_(CountryTable::byCurrencyCode(currencyCode)),
      onChanged_(std::move(onChanged)),
      flag_(new QLabel),
      name_(new QLineEdit),
      code_(new QLabel),
      symbol_(new QLabel) {
    flag_->setObjectName(QStringLiteral("currencyFlag"));
    flag_->setFixedSize(CountryFlag::kSize);
    if (country_) flag_->setPixmap(country_->flag());

    name_->setObjectName(QStringLiteral("currencyName"));
    name_->setReadOnly(true);
    name_->setText(country_ ? country_->currencyDisplayName() : QString());
    name_->setPlaceholderText(decoration.hint);
    name_->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; background: transparent; padding: 0px; }"));
    name_->setCursor(Qt::PointingHandCursor);
    name_->installEventFilter(this);

    code_->setObjectName(QStringLiteral("currencyCode"));
    code_->setText(country_ ? country_->currencyCode : QString());
    ThemeStyleSheet::setStyleProperty(code_, ThemeStyleSheet::kRoleProperty, "fieldLabel");

    symbol_->setObjectName(QStringLiteral("currencySymbol"));
    symbol_->setFixedSize(50, 20);
    symbol_->setAlignment(Qt::AlignCenter);
    // A currency without a known symbol gives an empty label, which still takes its fixed 50 px.
    symbol_->setText(country_ ? MyCountry::symbol(country_->currencyCode).value_or(QString()) : QString());

    auto* box = new PhoneInputBox(this);
    auto* boxLayout = new QHBoxLayout(box);
    // The box takes the theme's field height; its parts sit in the middle.
    boxLayout->setContentsMargins(12, 0, 12, 0);
    boxLayout->setSpacing(8);
    // The parts were created without a parent; adding them to the layout installed on box makes
    // box their owner.
    boxLayout->addWidget(flag_);
    boxLayout->addWidget(name_, 1);
    boxLayout->addWidget(code_);
    boxLayout->addWidget(symbol_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    if (!decoration.label.isEmpty()) {
        auto* label = new QLabel(decoration.label, this);
        ThemeStyleSheet::setStyleProperty(label, ThemeStyleSheet::kRoleProperty, "fieldLabel");
        layout->addWidget(label);
    }
    layout->addWidget(box);
    // The role is asked once, when the field is made. Disabling the picker disables its child
    // widgets too.
    setEnabled(MyBuildContext::manager());
}

void CurrencyPicker::openCurrencyDialog() {
    // dialog_ is a QPointer and turns null by itself once the dialog is destroyed; until then
    // another click or key press opens no second one.
    if (!isEnabled() || dialog_) return;
    dialog_ = CountryListDialog::currencies(country_ ? country_->isoCode : QString(), this);
    connect(dialog_, &CountryListDialog::chosen, this, [this](const Country& chosen) {
        if (onChanged_) onChanged_(chosen);
    });
    dialog_->openOver(this);
}

// The events are only watched: each still goes on to the base class, so the line edit keeps its
// own handling.
bool CurrencyPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == name_) {
        if (event->type() == QEvent::MouseButtonRelease) openCurrencyDialog();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) openCurrencyDialog();
        }
    }
    return QWidget::eventFilter(watched, event);
}
