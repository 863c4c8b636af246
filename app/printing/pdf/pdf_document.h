#pragma once

#include <QByteArray>
#include <memory>
#include <vector>

#include "printing/pdf/pdf_document_info.h"
#include "printing/pdf/pdf_sheet.h"

// A document: its information entries and its pages in order. Laying it out
// and writing it is done by save(), on the calling thread; documents are
// plain values and may be handed to a worker thread whole.
class PdfDocument {
public:
    explicit PdfDocument(PdfDocumentInfo info = {}) : info_(std::move(info)) {}

    // A page or a multi-page flow (PdfPage, PdfMultiPage).
    template <class Pages>
    void addPage(Pages pages) {
        sources_.push_back(std::make_shared<const Pages>(std::move(pages)));
    }

    const PdfDocumentInfo& info() const { return info_; }
    bool isEmpty() const { return sources_.empty(); }

    // The PDF's bytes. Throws PdfError for a document with no pages, a text
    // with no font, or a PDF that cannot be finished.
    QByteArray save() const;

private:
    PdfDocumentInfo info_;
    std::vector<std::shared_ptr<const PdfPageSource>> sources_;
};
