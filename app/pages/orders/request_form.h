#pragma once

#include <QWidget>
#include <optional>

#include "models/product_request.h"
#include "shared/forms/record_holder.h"
#include "shared/forms/validator.h"

class AddressField;
class Form;
class LabelledInput;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class SearchClientWidgetState;
class SearchProductWidgetState;
class TapField;

// The inputs of one request, top to bottom: the client and product
// pickers, the flavor, the quantity with its minus and plus buttons, the
// delivery price beside the delivery duration, the creation and expiry
// dates with the validity between them, the delivery place and the
// discount. Every input replaces the edited request with a copy carrying
// its change; the rules run when the form is checked. Without a product
// only the duration can change; without a client, no delivery place.
class RequestForm : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMinQuantity = 0.1;

    explicit RequestForm(RecordHolder<ProductRequest>* value, QWidget* parent = nullptr);

    // The inputs show the edited request; what the user is typing stays.
    void refresh();

    // The plus button's quantity: the next whole number.
    static Number plus(Number quantity);
    // The minus button's: the whole number under, none at 1 and below.
    static std::optional<Number> minus(Number quantity);
    // The discount's upper bound: the price for the quantity and the delivery.
    static double maxDiscount(const ProductRequest& req);

    Form* form() const { return form_; }
    SearchClientWidgetState* clientPicker() const { return clientPicker_; }
    SearchProductWidgetState* productPicker() const { return productPicker_; }
    QComboBox* flavor() const { return flavor_; }
    QLineEdit* quantity() const { return quantity_; }
    QToolButton* minusButton() const { return minus_; }
    QToolButton* plusButton() const { return plus_; }
    QLabel* unit() const { return unit_; }
    QLineEdit* deliveryPrice() const { return deliveryPrice_; }
    TapField* duration() const { return duration_; }
    TapField* createdAt() const { return createdAt_; }
    TapField* expirationDate() const { return expirationDate_; }
    QLabel* validity() const { return validity_; }
    AddressField* location() const { return location_; }
    QLineEdit* discount() const { return discount_; }

    // The request's product was read and is no longer stored: the form says
    // so until another product is chosen.
    void showDeletedProduct(const QString& productId);
    QLabel* deletedProductNote() const { return deletedProduct_; }

signals:
    void createdAtTapped();
    void expirationDateTapped();
    void durationTapped();
    // A product that cannot be sold was chosen: it has no lot in stock or no price.
    void productRefused();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The total the quantity makes must be kept exactly too: a price and a
    // quantity each within bounds can multiply beyond them.
    Validator totalKeptExactly() const;
    void makeClientPicker();
    void makeProductPicker();
    void chooseClient(const std::optional<Client>& client);
    void chooseProduct(const std::optional<Product>& product);
    void setQuantity(Number quantity, const QString& text);
    void stepQuantity(bool up);
    QWidget* quantityRow(QWidget* quantityField);
    QWidget* priceInput(QLineEdit* input, const QString& name, QLabel* symbol, QList<Validator> rules);
    void showFlavors(const ProductRequest& req);
    void showQuantity(const ProductRequest& req);
    void decorateLocation(QLineEdit* input, const std::optional<Address>& shown);
    void translate();

    RecordHolder<ProductRequest>* value_;
    Form* form_;
    QWidget* clientBox_;
    QWidget* productBox_;
    QLabel* deletedProduct_;
    QString deletedProductId_;
    SearchClientWidgetState* clientPicker_ = nullptr;
    SearchProductWidgetState* productPicker_ = nullptr;
    QComboBox* flavor_;
    QLineEdit* quantity_;
    QToolButton* minus_;
    QToolButton* plus_;
    QLabel* unit_;
    QLineEdit* deliveryPrice_;
    QLabel* deliverySymbol_;
    TapField* duration_;
    TapField* createdAt_;
    TapField* expirationDate_;
    QLabel* validity_;
    AddressField* location_;
    QLineEdit* discount_;
    QLabel* discountSymbol_;
    // The numbers the texts last showed or set: a request's number that
    // differs came from elsewhere, and only then is the text written anew.
    double quantityShown_ = 0;
    double deliveryShown_ = 0;
    double discountShown_ = 0;
    // The flavor entries shown, by the product and its flavors.
    QList<Flavor> flavorsShown_;
};
