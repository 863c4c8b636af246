#pragma once

#include <QWidget>

#include "models/price.h"

class ClientUnitField;
class FormField;
class QLabel;
class QLineEdit;

// One row of a price list: its value on a line of its own, then its
// quantity and unit side by side. Typing a number, choosing or clearing a
// unit hands the changed row on; a text that is no number changes nothing
// until the form's rules refuse it at Save.
class PriceRow : public QWidget {
    Q_OBJECT
public:
    explicit PriceRow(const QString& rowKey, QWidget* parent = nullptr);

    // Shows the row at that position; the input being typed in keeps its text.
    void showPrice(const Price& price, int position, bool enabled);

    const Price& price() const { return price_; }
    QLabel* valueLabel() const { return valueLabel_; }
    QLineEdit* valueInput() const { return value_; }
    QLineEdit* quantityInput() const { return quantity_; }
    FormField* valueField() const { return valueField_; }
    FormField* quantityField() const { return quantityField_; }
    ClientUnitField* unitField() const { return unit_; }

signals:
    void changed(const Price& price);

protected:
    void changeEvent(QEvent* event) override;

private:
    void change(const Price::Changes& changes);
    FormField* numberField(QLineEdit* input, const QString& name);
    void translate();

    Price price_;
    int position_ = 0;
    QLineEdit* value_;
    QLineEdit* quantity_;
    FormField* valueField_;
    FormField* quantityField_;
    QLabel* valueLabel_;
    ClientUnitField* unit_;
};
