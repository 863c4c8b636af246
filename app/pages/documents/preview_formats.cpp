/*
 * Decides which page formats a preview may take by searching the supported list in order, with
 * sameValues for the exact form and equals for the same paper in either orientation.
 */
#include "pages/documents/preview_formats.h"

bool PreviewFormats::accepts(const MyPdfPageFormat& format) const {
    for (const MyPdfPageFormat& supported : supported_)
        if (supported.sameValues(format)) return true;
    return false;
}

std::optional<MyPdfPageFormat> PreviewFormats::replacementFor(const MyPdfPageFormat& format) const {
    if (accepts(format) || supported_.isEmpty()) return std::nullopt;
    for (const MyPdfPageFormat& supported : supported_)
        if (supported.equals(format)) return supported;
    // The order of the list matters: its first entry is the fallback.
    return supported_.first();
}

std::optional<MyPdfPageFormat> PreviewFormats::turned(const MyPdfPageFormat& format, bool landscape) const {
    const MyPdfPageFormat result = landscape ? format.landscape() : format.portrait();
    if (!accepts(result)) return std::nullopt;
    return result;
}

QList<MyPdfPageFormat> PreviewFormats::papers() const {
    QList<MyPdfPageFormat> papers;
    for (const MyPdfPageFormat& supported : supported_) {
        bool listed = false;
        // With A4 portrait, A4 landscape and A5 listed, the second is skipped and two papers
        // remain.
        for (const MyPdfPageFormat& paper : papers) listed = listed || paper.equals(supported);
        if (!listed) papers << supported;
    }
    return papers;
}
