#pragma once

#include <QWidget>

#include "shared/borders/progress_border_painter.h"

// A see-through widget that paints a progress border over its whole area
// and lets clicks through to what lies beneath. A new painter that draws the
// same border causes no repaint; one that differs repaints only the band the
// border can cover, so a widget beneath it is not drawn again in full.
class ProgressBorderView : public QWidget {
    Q_OBJECT

public:
    explicit ProgressBorderView(QWidget* parent = nullptr);

    const ProgressBorderPainter& painter() const { return painter_; }
    void setPainter(const ProgressBorderPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The area a border of the given width can reach: the edge band, round corners included.
    QRegion bandOf(const ProgressBorder& border) const;

    ProgressBorderPainter painter_;
};
