/*
 * Paints a round button by hand: a disc whose border and fill follow focus, press and hover, then
 * a "G" scaled to the diameter. The enter and leave handlers keep the hover state that
 * paintEvent() reads.
 */
#include "pages/auth/widgets/google_button.h"

#include <QHBoxLayout>

#include <QPainter>
#include <QPainterPath>

GoogleButton::GoogleButton(int diameter, QWidget* parent) : QAbstractButton(parent), diameter_(diameter) {
    setObjectName(QStringLiteral("googleButton"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(diameter, diameter);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Google"));
}

void GoogleButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of one pixel leaves room for the outer half of the 2-pixel focus border.
    const QRectF disc = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(hasFocus() ? QColor(0x4285F4) : QColor(0xDADCE0), hasFocus() ? 2 : 1));
    painter.setBrush(isDown() ? QColor(0xECEFF1) : hovered_ ? QColor(0xF5F7F8) : QColor(Qt::white));
    painter.drawEllipse(disc);

    // The "G": four arcs of a ring and the bar into its middle.
    const qreal size = diameter_ * 0.42;
    // For a diameter of 50 the letter is 21 wide and its stroke 4.2.
    const qreal pen = size * 0.2;
    const QRectF ring(QPointF(disc.center().x() - size / 2, disc.center().y() - size / 2),
                      QSizeF(size, size));
    // A pen draws centred on its path, so the path moves in by half the stroke to keep the outer
    // edge on the ring.
    const QRectF arcs = ring.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    struct Arc {
        QColor color;
        int start;  // degrees, counter-clockwise from three o'clock
        int span;
    };
    // Each arc starts where the one before ends: 45, 145, 215, 325, up to 360. The 45 degrees left
    // over are the opening at the upper right.
    const Arc parts[] = {{QColor(0xEA4335), 45, 100},
                         {QColor(0xFBBC05), 145, 70},
                         {QColor(0x34A853), 215, 110},
                         {QColor(0x4285F4), 325, 35}};
    for (const Arc& arc : parts) {
        painter.setPen(QPen(arc.color, pen, Qt::SolidLine, Qt::FlatCap));
        painter.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree.
        painter.drawArc(arcs, arc.start * 16, arc.span * 16);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x4285F4));
    // Runs from the centre to the ring's right edge, as thick as the stroke, and meets the blue
    // arc at three o'clock.
    painter.drawRect(QRectF(ring.center().x(), ring.center().y() - pen / 2, ring.width() / 2, pen));
}

void GoogleButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GoogleButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// The row comes back without a parent and, through its layout, becomes the button's parent.
QWidget* GoogleButton::centredRow(GoogleButton* button) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(button);
    layout->addStretch(1);
    return row;
}
