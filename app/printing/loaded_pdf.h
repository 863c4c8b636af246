#pragma once

#include <QByteArray>
#include <QPdfDocument>
#include <QSizeF>
#include <QTemporaryFile>

// A PDF document's bytes opened with Qt Pdf, which reads a file at once and
// tells why it cannot.
class LoadedPdf {
public:
    // Throws std::runtime_error when the bytes are no PDF, PdfError when it has no pages.
    explicit LoadedPdf(const QByteArray& pdf);

    int pageCount() const { return document_.pageCount(); }
    // In points.
    QSizeF pageSize(int page) const { return document_.pagePointSize(page); }
    QPdfDocument& document() { return document_; }

private:
    QTemporaryFile file_;
    QPdfDocument document_;
};
