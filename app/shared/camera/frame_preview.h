#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class FrameSource;

// The camera's picture scaled to cover the widget, its middle kept, on black
// until the first frame arrives.
class FramePreview : public QWidget {
    Q_OBJECT
public:
    explicit FramePreview(QWidget* parent = nullptr);

    void setSource(FrameSource* source);
    const QImage& frame() const { return frame_; }
    // Where the frame is drawn: the whole widget covered, overflowing on two sides.
    QRectF frameRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // What a page draws over the frame.
    virtual void paintOver(QPainter&) {}

private:
    QPointer<FrameSource> source_;
    QImage frame_;
};
