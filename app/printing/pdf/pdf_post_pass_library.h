#pragma once

#include <QByteArray>
#include <QSizeF>
#include <vector>

#include "printing/pdf/pdf_document_info.h"

// The libqpdf pass behind PdfPostPass. It is a program part of its own,
// data/libapp_pdf.so, loaded with the first document finished: starting the
// program does not load libqpdf.
class PdfPostPassLibrary {
public:
    // PdfPostPass::finish; throws what libqpdf throws.
    virtual QByteArray finish(const QByteArray& pdf, const PdfDocumentInfo& info,
                              const std::vector<QSizeF>& pageSizes) const = 0;

    static constexpr const char* fileName = "libapp_pdf.so";
    static constexpr const char* entryName = "tavokPdfPostPassLibrary";

protected:
    ~PdfPostPassLibrary() = default;
};
