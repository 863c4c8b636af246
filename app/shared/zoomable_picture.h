#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

class LoadingLogo;

// One picture of the viewer, fitted into the widget: the wheel zooms about
// the pointer, a drag pans, a double click brings it back to fit. Given no
// picture, it loads its link from the image cache with the animated logo at
// 50 by 50 in the centre meanwhile, and a broken-image icon when that fails.
class ZoomablePicture : public QWidget {
    Q_OBJECT
public:
    ZoomablePicture(const QString& link, QImage loaded, QWidget* parent = nullptr);

    const QImage& picture() const { return picture_; }
    bool failed() const { return failed_; }
    double zoom() const { return zoom_; }

    static constexpr double kMaxZoom = 6.0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void display(QImage picture);
    void fail();
    QRectF fitted() const;

    QImage picture_;
    bool failed_ = false;
    double zoom_ = 1.0;
    QPointF offset_;
    QPointF dragFrom_;
    LoadingLogo* loading_;
};
