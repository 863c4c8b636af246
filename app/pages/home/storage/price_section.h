#pragma once

#include <QFrame>
#include <QHash>

#include "models/product.h"
#include "pages/home/storage/price_lists.h"
#include "shared/forms/record_holder.h"

class Form;
class IconTextButton;
class PriceRow;
class QBoxLayout;
class QLabel;
class QVBoxLayout;

// The card of one price list of the edited product: its rows in list
// order, then the buttons that add a row and remove the last one. Every
// change puts the changed list into the product; the rows' inputs join the
// page's form, so Save checks them.
class PriceSection : public QFrame {
    Q_OBJECT
public:
    PriceSection(PriceList list, RecordHolder<Product>* value, Form* form, QWidget* parent = nullptr);

    // Rows, values and buttons follow the product; managers change them.
    void refresh(bool enabled);

    PriceList list() const { return list_; }
    const QList<PriceRow*>& rows() const { return rows_; }
    QLabel* title() const { return title_; }
    IconTextButton* addButton() const { return add_; }
    IconTextButton* removeButton() const { return remove_; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setList(QList<Price> prices);
    void translate();
    void applyLook();
    // The two buttons side by side, or one above the other where their texts do not fit.
    void placeButtons();

    PriceList list_;
    RecordHolder<Product>* value_;
    Form* form_;
    QList<PriceRow*> rows_;
    QLabel* title_;
    QVBoxLayout* rowsColumn_;
    QBoxLayout* buttons_;
    IconTextButton* add_;
    IconTextButton* remove_;
};
