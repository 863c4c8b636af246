#pragma once

#include <QColor>

// A colour as the PDF kit takes it: channels as fractions 0 to 1.
struct PdfColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    bool operator==(const PdfColor&) const = default;
};

// Functions on colours.
class MyColor {
public:
    // The channel as 0 to 255.
    static int red(const QColor& color);
    static int green(const QColor& color);
    static int blue(const QColor& color);

    // Perceived brightness (0.299 R + 0.587 G + 0.114 B) of at most 128.
    static bool isDark(const QColor& color);
    // A colour that reads on top of this one: white on dark, light grey otherwise.
    static QColor invertedDarkColor(const QColor& color);
    static PdfColor pdfColor(const QColor& color);
};
