#include "extensions/my_color.h"

#include <cmath>

namespace {

int channel(float fraction) {
    return static_cast<int>(std::lround(fraction * 255.0)) & 0xff;
}

}  // namespace

int MyColor::red(const QColor& color) {
    return channel(color.redF());
}
int MyColor::green(const QColor& color) {
    return channel(color.greenF());
}
int MyColor::blue(const QColor& color) {
    return channel(color.blueF());
}

bool MyColor::isDark(const QColor& color) {
    // In thousandths, so a grey of 128 is exactly on the border.
    return 299 * red(color) + 587 * green(color) + 114 * blue(color) <= 128 * 1000;
}

QColor MyColor::invertedDarkColor(const QColor& color) {
    return isDark(color) ? QColor(Qt::white) : QColor(0xE5, 0xE7, 0xEB);
}

PdfColor MyColor::pdfColor(const QColor& color) {
    // From the 8-bit channels in double precision: 51 gives exactly 0.2.
    return {red(color) / 255.0, green(color) / 255.0, blue(color) / 255.0, color.alpha() / 255.0};
}
