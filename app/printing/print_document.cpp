/*
 * Supplies a document's PDF bytes, ready-made or built on demand, and a file name that stays
 * within a byte limit.
 */
#include "printing/print_document.h"

#include <QTextBoundaryFinder>
#include <stdexcept>

QCoro::Task<QByteArray> PrintDocument::bytesFor(MyPdfPageFormat format) const {
    // Ready bytes win whatever the format; only a document built here follows it.
    if (bytes) co_return *bytes;
    if (!build) throw std::logic_error("the document has neither bytes nor a builder");
    QCoro::Task<QByteArray> building = build(format);
    QByteArray built = co_await std::move(building);
    co_return built;
}

QString PrintDocument::fileName() const {
    const QString suffix = QStringLiteral(".pdf");
    // 200 less the four of the suffix leaves 196 bytes for the title.
    const qsizetype room = kMaxFileNameBytes - suffix.toUtf8().size();
    if (title.toUtf8().size() <= room) return title + suffix;
    // A character may be several code points (a letter and its marks): cut
    // only where one ends.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, title);
    qsizetype cut = 0;
    // The finder returns -1 after the last boundary, which ends the loop.
    for (qsizetype next = characters.toNextBoundary(); next > 0; next = characters.toNextBoundary()) {
        if (title.left(next).toUtf8().size() > room) break;
        cut = next;
    }
    return title.left(cut) + suffix;
}
