/*
 * Works out a picture's box from its options, its pixels and the parent's constraints, then the
 * rectangle the picture takes inside that box. All the arithmetic happens during layout; the paint
 * function it returns only moves the finished rectangle to the given point and draws. That
 * function holds its own QImage, so it does not need the element to live on.
 */
#include "printing/pdf/pdf_image.h"

#include <algorithm>

PdfImage::PdfImage(QImage image, PdfImageOptions options) : image_(std::move(image)), options_(options) {}

PdfLayout PdfImage::layout(const PdfConstraints& constraints, const PdfContext&) const {
    const QSizeF pixels = image_.isNull() ? QSizeF(0, 0) : QSizeF(image_.size());
    // A null picture counts as square, so the divisions and products below stay finite.
    const double aspect = pixels.height() > 0 ? pixels.width() / pixels.height() : 1;

    QSizeF box;
    if (options_.width && options_.height) {
        box = {*options_.width, *options_.height};
    } else if (options_.width) {
        box = {*options_.width, *options_.width / aspect};
    } else if (options_.height) {
        box = {*options_.height * aspect, *options_.height};
    } else {
        // As large as allowed, in proportion, never above one point per pixel.
        box = pixels.scaled(QSizeF(std::min(pixels.width(), constraints.maxWidth),
                                   std::min(pixels.height(), constraints.maxHeight)),
                            Qt::KeepAspectRatio);
    }
    const QSizeF size = constraints.constrain(box);
    if (image_.isNull() || size.isEmpty()) return {size, {}};

    // The picture's rectangle inside the box, centred.
    QSizeF drawn = size;
    if (options_.fit == PdfImageFit::contain) drawn = pixels.scaled(size, Qt::KeepAspectRatio);
    // Fill leaves the whole box. For 200 by 100 pixels in a 100 by 100 box, contain gives 100 by
    // 50 starting at y 25, and cover gives 200 by 100 starting at x -50, which needs the clip.
    if (options_.fit == PdfImageFit::cover) drawn = pixels.scaled(size, Qt::KeepAspectRatioByExpanding);
    const QRectF target(QPointF((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2),
                        drawn);
    const bool cut = options_.fit == PdfImageFit::cover;
    return {size, [image = image_, target, size, cut](QPainter& painter, QPointF at) {
                painter.save();
                if (cut) painter.setClipRect(QRectF(at, size), Qt::IntersectClip);
                painter.drawImage(target.translated(at), image);
                painter.restore();
            }};
}
