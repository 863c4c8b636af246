/*
 * Encodes a text with libqrencode once, in the constructor, and keeps the modules as a row-by-row
 * grid of bits. Each paint rebuilds the outline with shape(), which asks dark() about a module and
 * its four neighbours to choose the corners to round, and then draws the picture over the gap left
 * for it. Both steps take the place from imageRect(), so gap and picture agree.
 */
#include "shared/qr_code_view.h"

#include <qrencode.h>

#include <QPainter>
#include <memory>
#include <stdexcept>

namespace {

// The picture in the middle takes this part of the side.
constexpr double kQrImageShare = 0.2;

// A module with its corners curved where it has no dark neighbour on either
// side of the corner, so neighbours join into one shape with round ends.
void addQrModule(QPainterPath& path, const QRectF& r, double radius, bool tl, bool tr, bool br, bool bl) {
    // The outline runs clockwise from the top left; each arc starts where the line before it ends,
    // and a sweep of -90 turns clockwise.
    const double d = 2 * radius;
    path.moveTo(r.left() + (tl ? radius : 0), r.top());
    path.lineTo(r.right() - (tr ? radius : 0), r.top());
    if (tr) path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    path.lineTo(r.right(), r.bottom() - (br ? radius : 0));
    if (br) path.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
    path.lineTo(r.left() + (bl ? radius : 0), r.bottom());
    if (bl) path.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 270, -90);
    path.lineTo(r.left(), r.top() + (tl ? radius : 0));
    if (tl) path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    path.closeSubpath();
}

}  // namespace

QrCodeView::QrCodeView(const QString& data, QWidget* parent) : QWidget(parent), data_(data) {
    setObjectName(QStringLiteral("qrCode"));
    // Version 0 lets the library pick the smallest code that fits the text.
    const QByteArray utf8 = data.toUtf8();
    // The highest correction: the picture in the middle hides some modules.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        utf8.isEmpty() ? nullptr : QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_H, QR_MODE_8, 1),
        &QRcode_free);
    if (!code) throw std::runtime_error("A QR code cannot hold this text");
    modules_ = code->width;
    dark_.resize(static_cast<std::size_t>(modules_) * modules_);
    // A dark module's byte has its lowest bit set.
    for (int i = 0; i < modules_ * modules_; ++i) dark_[i] = code->data[i] & 1;
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void QrCodeView::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void QrCodeView::setEmbeddedImage(const QImage& image) {
    image_ = image;
    update();
}

bool QrCodeView::dark(int x, int y) const {
    // Outside counts as light, so modules on the edge can be rounded there and shape() needs no
    // bounds checks.
    if (x < 0 || y < 0 || x >= modules_ || y >= modules_) return false;
    return dark_[static_cast<std::size_t>(y) * modules_ + x];
}

QRectF QrCodeView::imageRect(double side) {
    const double size = side * kQrImageShare;
    return QRectF((side - size) / 2, (side - size) / 2, size, size);
}

QPainterPath QrCodeView::shape(double side) const {
    const double module = side / modules_;
    const QRectF hidden = image_.isNull() ? QRectF() : imageRect(side);
    QPainterPath path;
    // The module outlines all run the same way, so with this rule any overlap stays filled.
    path.setFillRule(Qt::WindingFill);
    for (int y = 0; y < modules_; ++y) {
        for (int x = 0; x < modules_; ++x) {
            if (!dark(x, y)) continue;
            const QRectF cell(x * module, y * module, module, module);
            // A module the picture only partly covers is left out too. Without a picture, hidden
            // is null and meets no cell.
            if (hidden.intersects(cell)) continue;
            const bool left = dark(x - 1, y), right = dark(x + 1, y);
            const bool up = dark(x, y - 1), down = dark(x, y + 1);
            // With 21 modules at side 210 a cell is 10 wide and the radius 5, so a module without
            // dark neighbours becomes a full circle.
            addQrModule(path, cell, module / 2, !left && !up, !right && !up, !right && !down, !left && !down);
        }
    }
    return path;
}

void QrCodeView::paintEvent(QPaintEvent*) {
    const double side = std::min(width(), height());
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // A 300 by 200 widget gives side 200 and a shift of 50 to the right.
    painter.translate((width() - side) / 2, (height() - side) / 2);
    painter.fillPath(shape(side), color_);
    if (image_.isNull()) return;
    const QRectF place = imageRect(side);
    QSizeF drawn = QSizeF(image_.size()).scaled(place.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(place.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), image_);
}
