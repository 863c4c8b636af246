#pragma once

#include <QSet>
#include <QWidget>

#include "models/product.h"
#include "pages/home/storage/price_lists.h"
#include "shared/forms/record_holder.h"

class ClientUnitField;
class CurrencyPicker;
class FlavorEditor;
class Form;
class FormField;
class PhotosEditor;
class PriceSection;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class TapField;
class ToggleSwitch;

// The inputs of one product, in the order the editor shows them: name,
// brand, flavors, photos, description, currency, the three price lists,
// the stock quantity, the creation date, the expiry date and duration and
// the active switch. Every input replaces the edited product with a copy
// carrying its change; the rules run when the form is checked.
class ProductForm : public QWidget {
    Q_OBJECT
public:
    explicit ProductForm(RecordHolder<Product>* value, QWidget* parent = nullptr);

    // The inputs show the edited product; managers change them, others see them disabled.
    void refresh(bool enabled);

    // The edited product's keys of its fields, for the conflicts a save settles.
    static QList<RecordField<Product>> fields();
    // The fields a save merges with the stored ones itself: the purchase lots.
    static QSet<QString> mergedAtSave();

    Form* form() const { return form_; }
    QLineEdit* name() const { return name_; }
    QLineEdit* brand() const { return brand_; }
    QPlainTextEdit* description() const { return description_; }
    FlavorEditor* flavors() const { return flavors_; }
    PhotosEditor* photos() const { return photos_; }
    CurrencyPicker* currency() const { return currency_; }
    PriceSection* section(PriceList list) const;
    QLineEdit* quantity() const { return quantity_; }
    QLineEdit* createdAt() const { return createdAt_; }
    TapField* expirationDate() const { return expirationDate_; }
    TapField* expirationDuration() const { return expirationDuration_; }
    ToggleSwitch* active() const { return active_; }
    // The unit menu of each shown price row, by row key ("prices-0").
    QHash<QString, ClientUnitField*> unitControllers() const;

signals:
    void expirationDateTapped();
    void expirationDurationTapped();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update(const Product::Changes& changes);
    void showCurrency(const QString& code, bool enabled);
    void fitDescription();
    void followTextDirection();
    QWidget* activeRow();

    RecordHolder<Product>* value_;
    Form* form_;
    QLineEdit* name_;
    QLineEdit* brand_;
    FlavorEditor* flavors_;
    PhotosEditor* photos_;
    QPlainTextEdit* description_;
    QWidget* currencyBox_;
    CurrencyPicker* currency_ = nullptr;
    QString currencyShown_;
    QList<PriceSection*> sections_;
    QLineEdit* quantity_;
    QLineEdit* createdAt_;
    TapField* expirationDate_;
    TapField* expirationDuration_;
    ToggleSwitch* active_;
    QLabel* activeLabel_ = nullptr;
};
