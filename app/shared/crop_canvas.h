#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QWidget>

// The picture being cropped, fitted into the widget, under a frame of fixed
// proportions that the user drags to move and scales with the wheel. The
// frame lives in the picture's pixels, so the widget's size never changes
// the crop. The picture is never mirrored with the interface's direction.
class CropCanvas : public QWidget {
    Q_OBJECT
public:
    enum class Outline { rectangle, ellipse };

    CropCanvas(QImage picture, QSizeF ratio, Outline outline, QWidget* parent = nullptr);

    const QImage& picture() const { return picture_; }
    void setPicture(QImage picture);
    // The crop in the picture's pixels.
    QRectF frame() const { return frame_; }
    // 1 is the largest frame the picture holds; larger values shrink the frame.
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    // Moves the frame by a distance in the picture's pixels, kept inside it.
    void moveFrame(QPointF by);

    static constexpr double kMaxZoom = 8.0;

signals:
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QRectF shownPicture() const;
    double scale() const;
    void placeFrame(QPointF centre);

    QImage picture_;
    QSizeF ratio_;
    Outline outline_;
    QRectF frame_;
    double zoom_ = 1.0;
    QPointF dragFrom_;
};
