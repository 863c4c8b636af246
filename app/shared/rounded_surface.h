#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

// A flat surface of one colour with rounded corners, or a circle: the body
// of a list card or the frame of its picture. It can draw a thin side line
// and darken while pressed.
class RoundedSurface : public QWidget {
public:
    static constexpr qreal kRadius = 16;

    explicit RoundedSurface(QWidget* parent = nullptr) : QWidget(parent) {}

    QColor colour;
    bool round = false;
    std::optional<QColor> side;
    bool pressed = false;

protected:
    void paintEvent(QPaintEvent* event) override;
};
