#pragma once

#include "pages/documents/pdf_preview_page.h"

class MyBuildContext;

// The invoice or the proforma invoice of a set of requests as it will
// print: the user picks the document's language (and sees the one paper an
// invoice takes), then prints or shares it.
class InvoicePdfPreviewPage : public PdfPreviewPage {
    Q_OBJECT
public:
    InvoicePdfPreviewPage(const RouterState& state, PrintingService& service, QWidget* parent = nullptr);
    explicit InvoicePdfPreviewPage(const RouterState& state, QWidget* parent = nullptr);

    // The page as the router opens it: in the desktop's dialog frame on a
    // desktop-size window, alone otherwise.
    static QWidget* dialog(const MyBuildContext& context, const RouterState& state);

    // Invoices are laid out on A4 portrait with 2 cm margins only.
    static const QList<MyPdfPageFormat>& supportedFormats();

    bool isProforma() const { return isProforma_; }

protected:
    PdfDocument makeDocument(const QList<ProductRequest>& requests, const QLocale& language) override;
    QCoro::Task<> printDocument(bool direct) override;
    QCoro::Task<> shareDocument() override;

private:
    bool isProforma_;
};
