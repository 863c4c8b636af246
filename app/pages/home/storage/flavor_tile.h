#pragma once

#include <QAbstractButton>

#include "models/flavor.h"

class FlavorColorCircle;
class QLabel;
class ToggleSwitch;

// One flavor of the section: its colour, its name, its quantity and a switch
// showing whether it is offered. A tap on the tile asks to modify it; the
// switch asks to set its stored flag.
class FlavorTile : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kCircle = 40;
    // The switch drawn at 0.7 of its size.
    static constexpr QSize kSwitch{36, 22};

    explicit FlavorTile(QWidget* parent = nullptr);

    void setFlavor(const Flavor& flavor);

    FlavorColorCircle* circle() const { return circle_; }
    QLabel* nameLabel() const { return name_; }
    QLabel* quantityLabel() const { return quantity_; }
    ToggleSwitch* availability() const { return switch_; }

signals:
    void availabilityToggled(bool available);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void alignTexts();

    FlavorColorCircle* circle_;
    QLabel* name_;
    QLabel* quantity_;
    ToggleSwitch* switch_;
};
