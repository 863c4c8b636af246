/*
 * Paints the field's background and outline from the theme, the error property and the
 * application's focus, all read afresh at each paint. Focus changes and dynamic property changes
 * therefore only need to request a repaint.
 */
#include "shared/phone_field/phone_input_box.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

PhoneInputBox::PhoneInputBox(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("phoneInputBox"));
    // The outline follows the focus of the parts inside.
    connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
}

void PhoneInputBox::paintEvent(QPaintEvent*) {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    const bool error = property(ThemeStyleSheet::kErrorProperty).toBool();
    const bool focused = isAncestorOf(QApplication::focusWidget());
    // An error wins over the focus: the line stays 1 px wide, in the error colour.
    const qreal width = focused && !error ? 2 : 1;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(error ? colors.error : focused ? colors.primary : colors.border, width));
    painter.setBrush(colors.surface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), 16, 16);
}

bool PhoneInputBox::event(QEvent* event) {
    // Qt does not repaint a widget when a dynamic property such as the error flag is set.
    if (event->type() == QEvent::DynamicPropertyChange) update();
    return QFrame::event(event);
}
