#pragma once

// A page format as the PDF layer and the printers take it: the page size and
// its four margins, in points (1/72 inch). A side may be infinite (paper on a
// roll). Two plain formats are equal when all six values are; orientation
// counts.
class PdfPageFormat {
public:
    static constexpr double point = 1.0;
    static constexpr double inch = 72.0;
    static constexpr double cm = inch / 2.54;
    static constexpr double mm = inch / 25.4;

    constexpr PdfPageFormat() = default;
    constexpr PdfPageFormat(double width, double height, double marginTop = 0, double marginBottom = 0,
                            double marginLeft = 0, double marginRight = 0)
        : width(width),
          height(height),
          marginTop(marginTop),
          marginBottom(marginBottom),
          marginLeft(marginLeft),
          marginRight(marginRight) {}
    virtual ~PdfPageFormat() = default;
    PdfPageFormat(const PdfPageFormat&) = default;
    PdfPageFormat& operator=(const PdfPageFormat&) = default;

    // Whether this format takes the other as equal, by this format's own
    // rule: the plain rule here, one that ignores orientation in the app's
    // own format.
    virtual bool equals(const PdfPageFormat& other) const { return sameValues(other); }
    bool sameValues(const PdfPageFormat& other) const {
        return width == other.width && height == other.height && marginTop == other.marginTop &&
               marginBottom == other.marginBottom && marginLeft == other.marginLeft &&
               marginRight == other.marginRight;
    }

    double availableWidth() const { return width - marginLeft - marginRight; }
    double availableHeight() const { return height - marginTop - marginBottom; }

    double width = 0;
    double height = 0;
    double marginTop = 0;
    double marginBottom = 0;
    double marginLeft = 0;
    double marginRight = 0;
};

// The left format's own rule decides: a plain format held as the app's format
// compares the app's way.
inline bool operator==(const PdfPageFormat& left, const PdfPageFormat& right) {
    return left.equals(right);
}
