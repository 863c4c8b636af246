#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <optional>

#include "printing/pdf/pdf_font.h"

// How a text looks. Without a font the text takes its page's base font; the
// fallback fonts draw, in order, the letters the font has no glyph for.
struct PdfTextStyle {
    std::optional<PdfFont> font{};
    QList<PdfFont> fontFallback{};
    double fontSize = 12;
    // The font's own weight unless given.
    std::optional<QFont::Weight> fontWeight{};
    QColor color = Qt::black;
    bool underline = false;
    // Words are never broken: a word wider than the line makes the whole
    // text smaller until it fits (narrow table columns).
    bool wholeWords = false;
};

// Where the lines of a text stand in its box. Start and end are the sides
// where the text's own direction starts and ends; left and right are fixed.
enum class PdfTextAlign { start, end, left, right, center };
