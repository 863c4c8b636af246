#pragma once

#include <QColor>
#include <QList>
#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

#include "models/product_request.h"
#include "printing/invoice_totals.h"
#include "printing/pdf/pdf_element.h"
#include "printing/pdf/pdf_text_style.h"

class PrintingService;
class Translator;

// What one client's invoice holds: its blocks from the top, which flow onto
// further pages when the items do not fit on one, and the footer at the
// bottom of each of its pages.
struct InvoicePageContent {
    std::vector<PdfWidget> blocks;
    PdfWidget footer;
};

// Lays out the invoice (or proforma invoice) of one client's requests. The
// first request gives the store, the client, the date and the reference.
// Labels come from the printing service's translator, which holds the
// document's language; amounts and dates keep the interface's formats.
class InvoicePage {
public:
    // Throws std::runtime_error, with a message for the user, when the
    // requests are in more than one currency: an invoice never adds them up.
    InvoicePage(PrintingService& service, QList<ProductRequest> requests, bool isProforma, QLocale language);

    InvoicePageContent content() const;

    const InvoiceTotals& totals() const { return totals_; }
    // The one currency of the page's amounts.
    const QString& currency() const { return currency_; }

private:
    PdfWidget header() const;
    PdfWidget storeColumn() const;
    PdfWidget identifiersColumn() const;
    PdfWidget logo() const;
    PdfWidget titleRow() const;
    PdfWidget partiesRow() const;
    PdfWidget itemsTable() const;
    PdfWidget closing() const;
    PdfWidget totalsTable() const;
    PdfWidget amountInWords() const;
    PdfWidget footer() const;

    QString tr(const QString& key) const;
    QString money(double amount) const;
    PdfWidget text(const QString& text, double size, QColor color = Qt::black, bool bold = false,
                   std::optional<PdfTextAlign> align = std::nullopt, bool wholeWords = false) const;
    // "RC: …" style lines of the identifiers that are set.
    std::vector<PdfWidget> identifierLines(
        const std::vector<std::pair<QString, std::optional<QString>>>& identifiers) const;

    PrintingService& service_;
    const Translator& translator_;
    QList<ProductRequest> requests_;
    bool isProforma_;
    QLocale language_;
    QColor accent_;
    QString currency_;
    InvoiceTotals totals_;
};
