/*
 * Encodes a text once, in the constructor, and keeps its dark modules as horizontal runs in module
 * units. Each layout scales those runs to the side it is given and builds one vector path, so the
 * same element can be laid out at several sizes without encoding again.
 */
#include "printing/pdf/pdf_qr_code.h"

#include <qrencode.h>

#include <QPainterPath>

#include "printing/pdf/pdf_error.h"

namespace {

QRecLevel qrLevelOf(PdfQrErrorCorrection level) {
    switch (level) {
        case PdfQrErrorCorrection::low:
            return QR_ECLEVEL_L;
        case PdfQrErrorCorrection::medium:
            return QR_ECLEVEL_M;
        case PdfQrErrorCorrection::quartile:
            return QR_ECLEVEL_Q;
        case PdfQrErrorCorrection::high:
            return QR_ECLEVEL_H;
    }
    // Reached only by a value outside the enum.
    return QR_ECLEVEL_M;
}

}  // namespace

PdfQrCode::PdfQrCode(const QString& data, PdfQrCodeOptions options) : options_(options) {
    const QByteArray utf8 = data.toUtf8();
    // Version 0 lets the library pick the smallest code that holds the text, and the last 1 keeps
    // upper and lower case apart. Empty text skips the call and ends in the same exception as a
    // failed encoding.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        utf8.isEmpty()
            ? nullptr
            : QRcode_encodeString(utf8.constData(), 0, qrLevelOf(options.errorCorrection), QR_MODE_8, 1),
        &QRcode_free);
    if (!code) throw PdfError(PdfError::badQrCode, QStringLiteral("A QR code cannot hold this text"));

    modules_ = code->width;
    // A dark module's data byte has its lowest bit set. Neighbouring dark
    // modules of a row become one rectangle: fewer, seamless shapes.
    auto runs = std::make_shared<std::vector<QRect>>();
    for (int y = 0; y < modules_; ++y) {
        const unsigned char* row = code->data + y * modules_;
        // Both branches move x on. A row of dark, dark, light, dark gives runs at 0 with length 2
        // and at 3 with length 1.
        for (int x = 0; x < modules_;) {
            if (!(row[x] & 1)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < modules_ && (row[x] & 1)) ++x;
            runs->push_back(QRect(start, y, x - start, 1));
        }
    }
    darkRuns_ = std::move(runs);
}

PdfLayout PdfQrCode::layout(const PdfConstraints& constraints, const PdfContext&) const {
    const QSizeF size = constraints.constrain({options_.size, options_.size});
    // The smaller side keeps modules square; in an oblong box the code stands at the top left. A
    // side of 42 with 21 modules makes each 2 points.
    const double side = std::min(size.width(), size.height());
    const double module = side / modules_;
    QPainterPath shape;
    shape.setFillRule(Qt::WindingFill);
    for (const QRect& run : *darkRuns_)
        shape.addRect(run.x() * module, run.y() * module, run.width() * module, module);
    return {size, [shape, color = options_.color](QPainter& painter, QPointF at) {
                painter.fillPath(shape.translated(at), color);
            }};
}
