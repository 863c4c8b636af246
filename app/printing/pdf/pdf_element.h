#pragma once

#include <QPainter>
#include <QPointF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "printing/pdf/pdf_constraints.h"
#include "printing/pdf/pdf_font.h"

class QPaintDevice;

// What every element of a page is laid out with: the device whose font
// metrics texts use, the writing direction of the page (rows run from its
// start side, start and end alignments follow it) and the page's base font
// for texts that name none.
struct PdfContext {
    QPaintDevice* device = nullptr;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    std::optional<PdfFont> baseFont{};

    bool rightToLeft() const { return direction == Qt::RightToLeft; }
};

// An element laid out: its size in points and how to paint it with its top
// left corner at a point.
struct PdfLayout {
    QSizeF size{0, 0};
    std::function<void(QPainter&, QPointF)> paint{};

    void paintAt(QPainter& painter, QPointF at) const {
        if (paint) paint(painter, at);
    }
};

// The parts of an element that a multi-page flow may put on different pages,
// top to bottom, and the part repeated above them on every page they reach
// (a table's header row). An element that does not break is one part.
struct PdfFlowParts {
    std::vector<PdfLayout> parts{};
    std::optional<PdfLayout> head{};
};

// One element of a document. Elements are immutable: one element may stand
// in many places and be laid out on any thread.
class PdfElement {
public:
    virtual ~PdfElement() = default;

    virtual PdfLayout layout(const PdfConstraints& constraints, const PdfContext& context) const = 0;
    virtual PdfFlowParts flowParts(const PdfConstraints& constraints, const PdfContext& context) const {
        return {{layout(constraints, context)}, std::nullopt};
    }
    // The shares of the free length of its row or column the element takes;
    // 0 when it takes its own length.
    virtual int flex() const { return 0; }
};

// A reference to an element; null stands for no element, and rows, columns
// and tables skip it.
using PdfWidget = std::shared_ptr<const PdfElement>;
