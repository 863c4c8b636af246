#pragma once

#include <QImage>
#include <QWidget>

// A picture covering its whole area (cut to the area's proportions, never
// stretched), or shown whole in its middle, clipped to a circle or to a box
// with rounded corners.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    enum class Shape { rectangle, circle };
    enum class Fit { cover, whole };

    explicit PictureBox(QImage picture, Shape shape = Shape::rectangle, qreal cornerRadius = 0,
                        QWidget* parent = nullptr, Fit fit = Fit::cover);

    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    Shape shape_;
    qreal cornerRadius_;
    Fit fit_;
};
