#pragma once

#include <QWidget>

#include "shared/borders/dash_rect_painter.h"

// A child framed by a dashed rounded outline (the tile that adds a photo):
// the child sits 2 pixels in from every side and the dashes are painted over
// the child and that padding.
class DashedRect : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 2;

    DashedRect(QWidget* child, QColor color, BorderRadius shape, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    const DashRectPainter& dashPainter() const { return painter_; }
    void setColor(const QColor& color);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* child_;
    QWidget* outline_;
    DashRectPainter painter_;
};
