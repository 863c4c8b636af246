#pragma once

// The sums of one invoice page, added up row by row: the amounts before
// tax, the tax on them at the page's rate, and the two together.
struct InvoiceTotals {
    double beforeTax = 0;
    double totalVat = 0;
    double grossAmount = 0;

    // rate is a fraction: 0.19 for 19 %, 0 on a proforma invoice.
    void add(double amount, double rate) {
        const double vat = amount * rate;
        beforeTax += amount;
        totalVat += vat;
        grossAmount += amount + vat;
    }
};
