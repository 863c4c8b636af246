#pragma once

#include <QColor>
#include <QRectF>

#include "routing/page_name.h"

class QPainter;

// Paints a page's icon centred in the box at the pixel size: a glyph of the
// icon face in the colour, or an emoji as text in the colour-emoji face.
void paintPageGlyph(QPainter& painter, PageName page, const QRectF& box, const QColor& color,
                    double pixelSize);
