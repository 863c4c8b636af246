#pragma once

#include <optional>

#include "printing/my_pdf_page_format.h"
#include "printing/printer.h"
#include "printing/setting_subject.h"

// How the three printing settings are kept: the printer and the page format
// as compact JSON texts, the grid type as an integer.
namespace printing_setting_codecs {

SettingSubject<std::optional<Printer>>::Codec printer();
SettingSubject<int>::Codec forceGridType();
SettingSubject<MyPdfPageFormat>::Codec pageFormat();

// The page format's stored text: its six values in the stored order, each
// the shortest decimal that reads back the same, always with a point; an
// infinite side is null.
QString pageFormatText(const MyPdfPageFormat& format);
// Reads such a text; every value must be a real number or null. Throws
// std::invalid_argument with the reason otherwise.
MyPdfPageFormat pageFormatFromText(const QString& text);

}  // namespace printing_setting_codecs
