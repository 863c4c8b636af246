#pragma once

#include <QFrame>

#include "models/orders_filter.h"

class OneLineLabel;
class QToolButton;

// The board's applied filter named under its bar: the client's name (as
// typed) and the expiry stage, with a button that clears the filter.
// Hidden while the filter is empty.
class BoardFilterChip : public QFrame {
    Q_OBJECT
public:
    explicit BoardFilterChip(QWidget* parent = nullptr);

    void setFilter(const OrdersFilter& filter);
    OneLineLabel* label() const { return label_; }
    QToolButton* clearButton() const { return clear_; }

signals:
    void cleared();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showFilter();
    void applyLook();

    OrdersFilter filter_;
    QWidget* icon_;
    OneLineLabel* label_;
    QToolButton* clear_;
};
