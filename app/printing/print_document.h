#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "printing/my_pdf_page_format.h"

// A document on its way out of the app: its title, and its PDF bytes when
// they are built already, else how to build them for a page format.
struct PrintDocument {
    using Builder = std::function<QCoro::Task<QByteArray>(MyPdfPageFormat)>;

    // File names stay within this many bytes, ".pdf" included.
    static constexpr int kMaxFileNameBytes = 200;

    QString title;
    std::optional<QByteArray> bytes;
    Builder build;

    // The given bytes, else the document built for the format.
    QCoro::Task<QByteArray> bytesFor(MyPdfPageFormat format) const;
    // The title and ".pdf", the title cut between two characters so that the
    // name fits in kMaxFileNameBytes bytes of UTF-8.
    QString fileName() const;
};
