#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QWidget>

// The screenshot the user marks up: shown scaled to fit, with the strokes
// drawn over it by dragging the pointer. Strokes are kept in the
// screenshot's logical coordinates, so the picture sent carries them at its
// full resolution.
class FeedbackCanvas : public QWidget {
    Q_OBJECT
public:
    struct Stroke {
        QColor color;
        QList<QPointF> points;
    };
    // In logical pixels of the screenshot.
    static constexpr qreal kStrokeWidth = 5;

    explicit FeedbackCanvas(QWidget* parent = nullptr);

    // A new screenshot, without strokes.
    void setScreenshot(QImage screenshot);
    const QImage& screenshot() const { return screenshot_; }
    void setPenColor(const QColor& color) { penColor_ = color; }
    QColor penColor() const { return penColor_; }

    const QList<Stroke>& strokes() const { return strokes_; }
    void undo();
    void clear();
    // The screenshot with the strokes, at the screenshot's resolution.
    QImage composed() const;

    // Where the screenshot shows inside the canvas.
    QRectF pictureRect() const;

signals:
    void strokesChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QSizeF logicalSize() const;
    QPointF toPicture(const QPointF& position) const;
    static void paintStrokes(QPainter& painter, const QList<Stroke>& strokes);

    QImage screenshot_;
    QColor penColor_ = Qt::red;
    QList<Stroke> strokes_;
    bool drawing_ = false;
};
