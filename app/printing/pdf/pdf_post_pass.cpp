/*
 * Hands the finished PDF bytes to a separately loaded library and reports any standard exception,
 * from loading or from the pass itself, as a PdfError.
 */
#include "printing/pdf/pdf_post_pass.h"

#include "printing/pdf/pdf_error.h"
#include "printing/pdf/pdf_post_pass_library.h"
#include "utils/program_part.h"

QByteArray PdfPostPass::finish(const QByteArray& bytes, const PdfDocumentInfo& entries,
                               const std::vector<QSizeF>& pageSizes) {
    try {
        // Loaded on the first call and kept; if loading throws, the next call tries again.
        static const PdfPostPassLibrary& library = ProgramPart::load<PdfPostPassLibrary>(
            PdfPostPassLibrary::fileName, PdfPostPassLibrary::entryName);
        return library.finish(bytes, entries, pageSizes);
    } catch (const std::exception& error) {
        throw PdfError(PdfError::unfinished,
                       QStringLiteral("The PDF cannot be finished: %1").arg(QString::fromUtf8(error.what())));
    }
}
