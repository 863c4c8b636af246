#pragma once

#include <qcoro/qcorotask.h>
#include <QImage>
#include <QSize>
#include <QString>

class ImageCache;

// Pictures made ready for documents (the kit's PdfImage).
class ImageProviderExtension {
public:
    // The picture at a link PictureLink lets the app fetch, read through the
    // image cache, as a document image. Fails with ImageLoadError when the
    // link is not one of those, the picture is over PictureLink's bound, or
    // the link holds no picture.
    static QCoro::Task<QImage> toPDF(QString link, ImageCache& cache);
    // The picture as a document image: plain 8-bit colour channels, with an
    // alpha channel only when the picture has one, which is what the PDF
    // writer embeds without converting again on the worker thread.
    static QImage toPDF(const QImage& picture);
    // The picture made ready to decorate a box: scaled down, smoothly and
    // keeping its ratio, until it fits the box; one that fits already is kept
    // as it is, never enlarged. Null for a null picture or an empty box.
    static QImage decorationImage(const QImage& picture, QSize box);
};
