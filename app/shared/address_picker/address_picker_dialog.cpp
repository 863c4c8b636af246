/*
 * Lays an AddressPicker out edge to edge and sizes it for the area around it. side() gives the
 * length from which both margins() and dialogSize() work, so those two must keep the same formula.
 * The area and the window class are read afresh at each size hint, and each resize cuts the
 * corners anew.
 */
#include "shared/address_picker/address_picker_dialog.h"

#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>
#include <algorithm>

#include "mixin/my_build_context.h"
#include "shared/address_picker/address_picker.h"

AddressPickerDialog::AddressPickerDialog(AddressPicker* picker, QWidget* parent)
    : QWidget(parent), picker_(picker) {
    setObjectName(QStringLiteral("AddressPickerDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picker_);
}

int AddressPickerDialog::side(const QSize& area) {
    return std::clamp(std::min(area.width(), area.height()) - 50, 50, 500);
}

QMarginsF AddressPickerDialog::margins(const QSize& area) {
    const int c = side(area);
    // For 1200 × 800, c is 500: x = max(50, 200) / 2 = 100 and y = max(50, -200) / 2 = 25. That
    // leaves 1000 × 750, the size dialogSize() returns.
    const double x = std::max(50, area.width() - 2 * c) / 2.0;
    const double y = std::max(50, area.height() - 2 * c) / 2.0;
    return {x, y, x, y};
}

QSize AddressPickerDialog::dialogSize(const QSize& area, bool desktop) {
    if (!desktop) return area;
    const int c = side(area);
    return {area.width() - std::max(50, area.width() - 2 * c),
            area.height() - std::max(50, area.height() - 2 * c)};
}

QSize AddressPickerDialog::area() const {
    // The dialog page lays its content over the whole page stack.
    if (const QWidget* parent = parentWidget()) return parent->size();
    return window()->size();
}

bool AddressPickerDialog::desktop() const {
    return MyBuildContext(this).desktop();
}

QSize AddressPickerDialog::sizeHint() const {
    return dialogSize(area(), desktop());
}

void AddressPickerDialog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!desktop()) {
        // A mask left from a desktop size would go on clipping the picker.
        clearMask();
        return;
    }
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}
