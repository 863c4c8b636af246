#pragma once

#include "pages/documents/pdf_preview_page.h"

class DocumentMenuBox;
class MyBuildContext;

// The inspection certificates of a set of requests as they will print:
// besides the language, orientation and paper, the user picks how many go
// on a page, which the printing service stores like the paper.
class CertPdfPreviewPage : public PdfPreviewPage {
    Q_OBJECT
public:
    CertPdfPreviewPage(const RouterState& state, PrintingService& service, QWidget* parent = nullptr);
    CertPdfPreviewPage(const RouterState& state, QWidget* parent = nullptr);

    // The page as the router opens it: in the desktop's dialog frame on a
    // desktop-size window, alone otherwise.
    static QWidget* dialog(const MyBuildContext& context, const RouterState& state);

    // A4 portrait and landscape and A5 portrait with 2 cm margins, A6
    // landscape and portrait with 1 cm.
    static const QList<MyPdfPageFormat>& supportedFormats();

    // Also stores the first grid choice the format allows when the stored
    // one is not among them.
    void initPageFormat() override;
    void chooseGrid(int choice);

    DocumentMenuBox* gridMenu() const { return gridMenu_; }

protected:
    PdfDocument makeDocument(const QList<ProductRequest>& requests, const QLocale& language) override;
    QCoro::Task<> printDocument(bool direct) override;
    QCoro::Task<> shareDocument() override;
    // The certificates' failures are translation keys.
    QString failureText(const std::exception& error) const override;
    void refreshOwnControls() override;

private:
    int storedGrid() const;

    DocumentMenuBox* gridMenu_ = nullptr;
};
