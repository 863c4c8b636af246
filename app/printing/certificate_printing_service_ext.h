#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QLocale>
#include <optional>

#include "printing/certificate_page_layout.h"
#include "printing/pdf/pdf_document.h"
#include "printing/pdf/pdf_element.h"
#include "printing/pdf_page_format.h"

class PrintingService;
class ProductRequest;

// The inspection certificate: the document a store hands its client for a
// request, one to eight to a page, and its three ways out of the app.
class CertificatePrintingServiceExt {
public:
    // A page format this large or smaller (1.1 times the area of A6) takes the small type.
    static constexpr double kSmallTypeArea = 137353.98350796706;
    static constexpr const char* kDocumentName = "Inspection Certificate";

    explicit CertificatePrintingServiceExt(PrintingService& service) : service_(service) {}

    // The certificates of the requests on pages of the format; a format of
    // no supported paper, or no request, gives a document without pages.
    PdfDocument req2PDFCertificatePage(const QList<ProductRequest>& requests, int grid,
                                       const PdfPageFormat& format,
                                       std::optional<QLocale> locale = std::nullopt);
    void pageA4Builder(const QList<ProductRequest>& requests, const PdfPageFormat& format,
                       const QLocale& locale, PdfDocument& document, int grid);
    void pageA5Builder(const QList<ProductRequest>& requests, const PdfPageFormat& format,
                       const QLocale& locale, PdfDocument& document, int grid);
    void pageA6Builder(const QList<ProductRequest>& requests, const PdfPageFormat& format,
                       const QLocale& locale, PdfDocument& document, int grid);

    // One certificate as a column. Without a type size given, the area of
    // the stored page format chooses it; the spacer puts the footer at the
    // bottom of the space the certificate is given.
    PdfWidget req2PDFCertificate(const ProductRequest& request, int grid,
                                 std::optional<bool> fontSizeSmall = std::nullopt, bool spacer = false,
                                 std::optional<QLocale> locale = std::nullopt);
    // A black rule 0.5 thick with 10 on each side, between certificates.
    static PdfWidget divider(bool horizontal = true);

    // The ways out, given the bytes the preview made (or none to build them).
    QCoro::Task<> shareProductRequestCertaficate(QList<ProductRequest> requests,
                                                 std::optional<QByteArray> bytes, int grid);
    QCoro::Task<> layoutPrintProductRequestCertaficate(QList<ProductRequest> requests,
                                                       std::optional<QByteArray> bytes, int grid);
    QCoro::Task<> directPrintProductRequestCertaficate(QList<ProductRequest> requests,
                                                       std::optional<QByteArray> bytes, int grid);

private:
    void addPages(const QList<ProductRequest>& requests, const PdfPageFormat& format, const QLocale& locale,
                  PdfDocument& document, const CertificatePageLayout& layout, int grid);
    struct PrintDocument document(QList<ProductRequest> requests, std::optional<QByteArray> bytes, int grid);

    PrintingService& service_;
};
