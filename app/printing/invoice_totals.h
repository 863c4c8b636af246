#pragma once

#include "utils/money.h"

// The sums of one invoice page, added up row by row in decimal: the amounts
// before tax (each row's amount as printed), the tax on them at the page's
// rate, and the two together, each rounded to the minor unit.
class InvoiceTotals {
public:
    // The row's amount as printed: its unit price times its quantity.
    static Money rowAmount(Money unitPrice, Money quantity) { return (unitPrice * quantity).rounded(); }

    // rate is a fraction: 0.19 for 19 %, 0 on a proforma invoice.
    void add(Money amount, Money rate) {
        beforeTax_ += amount;
        vat_ += amount * rate;
    }

    double beforeTax() const { return beforeTax_.toDouble(); }
    double totalVat() const { return vat_.rounded().toDouble(); }
    double grossAmount() const { return (beforeTax_ + vat_.rounded()).toDouble(); }

private:
    Money beforeTax_;
    Money vat_;  // unrounded until shown
};
