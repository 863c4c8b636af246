/*
 * Lays out rows and columns with one algorithm, written in terms of a main axis along the children
 * and a cross axis over them. Children of their own length are measured first, flexible ones then
 * divide what is left, and only when all sizes are known are the element's size and the children's
 * offsets worked out. Offsets are counted from the start side and mirrored last. The closure
 * returned owns the placed children and adds the origin when it paints.
 */
#include "printing/pdf/pdf_flex.h"

#include <algorithm>
#include <cmath>

PdfFlex::PdfFlex(Qt::Orientation axis, std::vector<PdfWidget> children, PdfFlexOptions options)
    : axis_(axis), options_(options) {
    // Null children are dropped here, so they add no spacing and the loops in layout() can use
    // each entry unchecked.
    for (PdfWidget& child : children)
        if (child) children_.push_back(std::move(child));
}

PdfConstraints PdfFlex::childConstraints(const PdfConstraints& constraints, double minMain,
                                         double maxMain) const {
    // Stretching sets the cross minimum to the maximum, which works only for a finite limit;
    // otherwise the child may be as small as it likes, whatever the parent's minimum.
    const bool stretch = options_.crossAlign == PdfCrossAlign::stretch;
    if (axis_ == Qt::Horizontal) {
        const bool tight = stretch && constraints.hasBoundedHeight();
        return {minMain, maxMain, tight ? constraints.maxHeight : 0, constraints.maxHeight};
    }
    const bool tight = stretch && constraints.hasBoundedWidth();
    return {tight ? constraints.maxWidth : 0, constraints.maxWidth, minMain, maxMain};
}

PdfLayout PdfFlex::layout(const PdfConstraints& constraints, const PdfContext& context) const {
    const bool horizontal = axis_ == Qt::Horizontal;
    const double maxMain = horizontal ? constraints.maxWidth : constraints.maxHeight;
    const double minMain = horizontal ? constraints.minWidth : constraints.minHeight;
    const bool bounded = std::isfinite(maxMain);

    // Children of their own length first, then the flexible ones in the rest;
    // without a limit there is no rest to share, and flexible children take
    // their own length too.
    std::vector<PdfLayout> laid(children_.size());
    int totalFlex = 0;
    // The gaps are counted up front: three children with a spacing of 10 use 20. Converting to
    // double before subtracting keeps an empty list from wrapping round to a huge count.
    double used = options_.spacing * std::max<double>(0, double(children_.size()) - 1);
    for (size_t i = 0; i < children_.size(); ++i) {
        if (bounded && children_[i]->flex() > 0) {
            totalFlex += children_[i]->flex();
            continue;
        }
        // The length is unlimited here, so a child is not shrunk to fit, and together the children
        // may exceed maxMain.
        laid[i] = children_[i]->layout(childConstraints(constraints, 0, PdfConstraints::kUnbounded), context);
        used += mainOf(laid[i].size);
    }
    if (totalFlex > 0) {
        const double free = std::max(0.0, maxMain - used);
        for (size_t i = 0; i < children_.size(); ++i) {
            if (children_[i]->flex() <= 0) continue;
            // With a limit of 300 and 100 used, flexes 1 and 3 get 50 and 150, each passed as both
            // minimum and maximum.
            const double share = free * children_[i]->flex() / totalFlex;
            laid[i] = children_[i]->layout(childConstraints(constraints, share, share), context);
            used += mainOf(laid[i].size);
        }
    }

    double cross = 0;
    for (const PdfLayout& child : laid) cross = std::max(cross, crossOf(child.size));
    if (options_.crossAlign == PdfCrossAlign::stretch) {
        const double crossLimit = horizontal ? constraints.maxHeight : constraints.maxWidth;
        if (std::isfinite(crossLimit)) cross = crossLimit;
    }
    // Filling the length needs a finite limit; without one the content decides, but never below
    // the parent's minimum.
    const double main = options_.mainSize == PdfMainSize::max && bounded ? maxMain : std::max(used, minMain);
    const QSizeF size = constraints.constrain(horizontal ? QSizeF(main, cross) : QSizeF(cross, main));
    // Read back from the constrained size, which may differ from what was asked, so that alignment
    // works with the real lengths.
    const double mainLength = mainOf(size);
    const double crossLength = crossOf(size);

    // Where the children go along the length, from its start.
    const double free = std::max(0.0, mainLength - used);
    const double count = double(laid.size());
    double lead = 0;
    double between = options_.spacing;
    switch (options_.mainAlign) {
        case PdfMainAlign::start:
            break;
        case PdfMainAlign::end:
            lead = free;
            break;
        case PdfMainAlign::center:
            lead = free / 2;
            break;
        case PdfMainAlign::spaceBetween:
            // With 60 free and three children each gap grows by 30; a single child has no gap and
            // stays at the start.
            between += count > 1 ? free / (count - 1) : 0;
            break;
        case PdfMainAlign::spaceAround:
            // The ends get half a gap: 60 free over three children gives 10 before the first and
            // 20 more between.
            lead = count > 0 ? free / count / 2 : 0;
            between += count > 0 ? free / count : 0;
            break;
        case PdfMainAlign::spaceEvenly:
            // The ends count as full gaps: 60 free over three children makes four of 15.
            lead = free / (count + 1);
            between += free / (count + 1);
            break;
    }

    // A row on a right-to-left page runs from the right, and a column's start
    // side is the right there: the offsets are mirrored.
    const bool mirrorMain = horizontal && context.rightToLeft();
    const bool mirrorCross = !horizontal && context.rightToLeft();
    std::vector<std::pair<QPointF, PdfLayout>> placed;
    double position = lead;
    for (PdfLayout& child : laid) {
        const double childMain = mainOf(child.size);
        // A child larger than the cross length gets an offset of 0 rather than a negative one.
        const double freeCross = std::max(0.0, crossLength - crossOf(child.size));
        double crossOffset = 0;
        switch (options_.crossAlign) {
            case PdfCrossAlign::start:
            case PdfCrossAlign::stretch:
                crossOffset = mirrorCross ? freeCross : 0;
                break;
            case PdfCrossAlign::end:
                crossOffset = mirrorCross ? 0 : freeCross;
                break;
            case PdfCrossAlign::center:
                crossOffset = freeCross / 2;
                break;
        }
        // In a mirrored row 200 long, a first child 50 wide lands at 150, and after a gap of 10
        // one 40 wide lands at 100.
        const double mainOffset = mirrorMain ? mainLength - position - childMain : position;
        const QPointF at = horizontal ? QPointF(mainOffset, crossOffset) : QPointF(crossOffset, mainOffset);
        placed.emplace_back(at, std::move(child));
        position += childMain + between;
    }
    return {size, [placed = std::move(placed)](QPainter& painter, QPointF origin) {
                for (const auto& [at, child] : placed) child.paintAt(painter, origin + at);
            }};
}
