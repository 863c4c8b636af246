/*
 * Draws the round button in its two forms, floating with an icon alone and docked with an icon
 * over a short label. The docked flag decides the size, the page whose icon and name are used, and
 * whether the label is painted, so a change of it refreshes all of these together. The circle, the
 * pressed shade and the focus ring are painted first, and the face goes on top of them.
 */
#include "shared/home/scan_button.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>

#include "extensions/my_string.h"
#include "shared/home/page_glyph.h"
#include "widgets/theme_service.h"

namespace {

constexpr double kScanButtonIconSize = 24.0;
constexpr int kScanButtonLabelPixels = 8;
constexpr int kScanButtonLabelLines = 2;

}  // namespace

ScanButton::ScanButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Elevation 8: a shadow about twice as wide as the lift, dropped by half of it.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(2 * kElevation);
    shadow->setOffset(0, kElevation / 2);
    shadow->setColor(QColor(0, 0, 0, 90));
    setGraphicsEffect(shadow);
    // docked_ is still false here, so a new button starts at the floating size until
    // setDocked(true) is called.
    setFixedSize(sizeHint());
    translate();
}

void ScanButton::setDocked(bool docked) {
    if (docked == docked_) return;
    // The flag must change first: sizeHint() and, through facePage(), translate() both read it.
    // The fixed size has to be set again because it does not follow the hint by itself.
    docked_ = docked;
    setFixedSize(sizeHint());
    translate();
    update();
}

QSize ScanButton::sizeHint() const {
    const int side = docked_ ? kDockedSize : kFloatingSize;
    return {side, side};
}

void ScanButton::translate() {
    setAccessibleName(facePage().trName());
    setToolTip(facePage().trName());
}

void ScanButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) update();
}

void ScanButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ThemeService::baseTheme().colors.primary;
    QColor start = primary;
    // The gradient runs from the primary colour at 80 % opacity in the top left to the full colour
    // in the bottom right, so what lies behind shows through slightly at the start.
    start.setAlphaF(0.8);
    const QRectF circle = QRectF(rect());
    QLinearGradient shade(circle.topLeft(), circle.bottomRight());
    shade.setColorAt(0, start);
    shade.setColorAt(1, primary);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(circle);
    // A translucent black disc over the shade darkens the button while it is held down; the icon
    // is painted later and stays bright.
    if (isDown()) {
        painter.setBrush(QColor(0, 0, 0, 40));
        painter.drawEllipse(circle);
    }
    if (keyboardFocus()) {
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(3, 3, -3, -3));
    }

    if (!docked_) {
        paintPageGlyph(painter, facePage(), circle, Qt::white, kScanButtonIconSize);
        return;
    }
    // With the docked side of 70 the icon spans 11.2 to 35.2 from the top. The label box then
    // starts at 37.2, is 58.8 wide and 27.2 high, and ends 5.6 above the bottom of the circle.
    const QRectF icon(0, circle.height() * 0.16, circle.width(), kScanButtonIconSize);
    paintPageGlyph(painter, facePage(), icon, Qt::white, kScanButtonIconSize);
    // The title under the icon, kept inside the circle.
    const double side = circle.width() * 0.08;
    paintLabel(painter, QRectF(side, icon.bottom() + 2, circle.width() - 2 * side,
                               circle.bottom() - icon.bottom() - 2 - side));
}

void ScanButton::paintLabel(QPainter& painter, const QRectF& box) const {
    QFont font = this->font();
    font.setPixelSize(kScanButtonLabelPixels);
    font.setBold(true);
    const QString text = facePage().trName();
    // Broken into at most two centred lines; the last one elides what is left.
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setTextDirection(layoutDirection());
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    // Lines can only be created between beginLayout() and endLayout(). A title that fits on one
    // line makes the second createLine() invalid, which ends the loop early.
    for (int i = 0; i < kScanButtonLabelLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(box.width());
        // The length -1 takes the rest of the text for the last line, not just the part that fits,
        // so that eliding below has something to cut and shows the reader that words are missing.
        lines
            << text.mid(line.textStart(), i == kScanButtonLabelLines - 1 ? -1 : line.textLength()).trimmed();
    }
    layout.endLayout();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(Qt::white);
    double y = box.top();
    for (const QString& line : lines) {
        // This matters for the first line too: word wrap does not break inside a word, so a single
        // long word can be wider than the box.
        const QString shown = metrics.elidedText(line, Qt::ElideRight, box.width());
        painter.drawText(QRectF(box.left(), y, box.width(), metrics.height()), Qt::AlignCenter, shown);
        y += metrics.height();
    }
}

void ScanButton::focusInEvent(QFocusEvent* event) {
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}
