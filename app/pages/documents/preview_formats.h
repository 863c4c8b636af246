#pragma once

#include <QList>
#include <optional>

#include "printing/my_pdf_page_format.h"

// The page formats a preview page accepts, and the rules its orientation
// and format controls follow.
class PreviewFormats {
public:
    explicit PreviewFormats(QList<MyPdfPageFormat> supported) : supported_(std::move(supported)) {}

    const QList<MyPdfPageFormat>& supported() const { return supported_; }
    // Equal to one of them in all six values, orientation included.
    bool accepts(const MyPdfPageFormat& format) const;
    // What a page opened at the format stores instead: none when it is
    // accepted, else the first one equal to it in either orientation, else
    // the first one.
    std::optional<MyPdfPageFormat> replacementFor(const MyPdfPageFormat& format) const;
    // The format turned to the orientation when that form is accepted.
    std::optional<MyPdfPageFormat> turned(const MyPdfPageFormat& format, bool landscape) const;
    // One per paper size, the first form listed of each.
    QList<MyPdfPageFormat> papers() const;

private:
    QList<MyPdfPageFormat> supported_;
};
