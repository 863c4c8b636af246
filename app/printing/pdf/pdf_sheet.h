#pragma once

#include <QPainter>
#include <QSizeF>
#include <functional>
#include <memory>
#include <vector>

class QPaintDevice;

// One page laid out: its exact size in points and how to paint it, with
// the page's top left corner at the painter's origin.
struct PdfSheet {
    QSizeF size{0, 0};
    std::function<void(QPainter&)> paint{};
};

// Makes one or more pages of a document.
class PdfPageSource {
public:
    virtual ~PdfPageSource() = default;
    // Laid out with the font metrics of the device the pages go to.
    virtual std::vector<PdfSheet> layoutSheets(QPaintDevice* device) const = 0;
};
