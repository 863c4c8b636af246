#include "shared/home/page_glyph.h"

#include <QPainter>

#include "utils/app_fonts.h"
#include "utils/app_icons.h"

namespace {

// The icon face keeps its glyphs in the private-use area; anything else is an emoji.
bool pageGlyphIsIconFace(const QString& glyph) {
    if (glyph.isEmpty()) return false;
    const char16_t first = glyph.at(0).unicode();
    return first >= 0xE000 && first <= 0xF8FF;
}

}  // namespace

void paintPageGlyph(QPainter& painter, PageName page, const QRectF& box, const QColor& color,
                    double pixelSize) {
    const QString glyph = page.icon();
    const int size = qMax(1, qRound(pixelSize));
    painter.save();
    painter.setFont(pageGlyphIsIconFace(glyph) ? AppIcons::font(size) : AppFonts::emojiFont(size));
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, glyph);
    painter.restore();
}
