/*
 * Shows one flavor as a clickable row and keeps no copy of it: setFlavor() pushes the values into
 * the child widgets. The circle and the labels let the mouse through, so a press on them becomes
 * the tile's own clicked signal, while the switch takes its clicks itself and passes them on as
 * availabilityToggled.
 */
#include "pages/home/storage/flavor_tile.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

#include "extensions/num_extensions.h"
#include "pages/home/storage/flavor_color_circle.h"
#include "shared/toggle_switch.h"

FlavorTile::FlavorTile(QWidget* parent)
    : QAbstractButton(parent),
      circle_(new FlavorColorCircle(kCircle, false, this)),
      name_(new QLabel(this)),
      quantity_(new QLabel(this)),
      switch_(new ToggleSwitch(this)) {
    setObjectName(QStringLiteral("flavorTile"));
    setCursor(Qt::PointingHandCursor);
    // As tall as the wrapped name needs, as wide as the section.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The tile takes the taps on its circle and texts.
    circle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Names are free text; a label left to detect the format could render one containing tags as
    // rich text.
    name_->setTextFormat(Qt::PlainText);
    name_->setObjectName(QStringLiteral("flavorName"));
    name_->setStyleSheet(QStringLiteral("font-size: 16px;"));
    quantity_->setTextFormat(Qt::PlainText);
    quantity_->setObjectName(QStringLiteral("flavorQuantity"));
    quantity_->setStyleSheet(QStringLiteral("font-size: 14px;"));
    // A long name wraps rather than being cut.
    name_->setWordWrap(true);
    for (QLabel* label : {name_, quantity_}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    switch_->setObjectName(QStringLiteral("flavorAvailable"));
    switch_->setCheckable(true);
    switch_->setFixedSize(kSwitch);
    // Only a user's click is forwarded; setChecked() in setFlavor() does not emit clicked.
    connect(switch_, &ToggleSwitch::clicked, this, &FlavorTile::availabilityToggled);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(name_);
    texts->addWidget(quantity_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(16);
    row->addWidget(circle_);
    row->addLayout(texts, 1);
    row->addWidget(switch_);
    alignTexts();
}

// The alignment is absolute and does not mirror itself, so it is worked out again when the
// direction changes.
void FlavorTile::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) alignTexts();
}

void FlavorTile::alignTexts() {
    // A name in another script still starts where the tile's lines start.
    const Qt::Alignment start =
        (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    // Without AlignAbsolute, Qt would mirror left and right for right-to-left text, and the chosen
    // side could flip back.
    name_->setAlignment(start | Qt::AlignVCenter);
    quantity_->setAlignment(start | Qt::AlignVCenter);
}

void FlavorTile::setFlavor(const Flavor& flavor) {
    circle_->setColor(flavor.color);
    name_->setText(flavor.name);
    quantity_->setText(NumExtensions::format(flavor.quantity));
    switch_->setChecked(flavor.available());
}

// Only the hover or press shade is painted here, as the children draw themselves. Pressed is
// tested first because the pointer is normally over the tile then too. The shade comes from the
// text colour, so it contrasts with the background.
void FlavorTile::paintEvent(QPaintEvent*) {
    if (!underMouse() && !isDown()) return;
    QPainter painter(this);
    QColor shade = palette().color(QPalette::WindowText);
    shade.setAlphaF(isDown() ? 0.12 : 0.05);
    painter.fillRect(rect(), shade);
}
