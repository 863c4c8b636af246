#pragma once

#include <QWidget>

#include "pages/orders/order_steps.h"

// The circle a step of the request's stepper stands on: a tick when the step
// is behind the request, its number when it is the request's step or still
// ahead (greyed), a cross when the request was refused there. Active steps
// take the theme's primary colour.
class StepMarker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDiameter = 24;

    StepMarker(int number, OrderSteps::StepState state, bool active, QWidget* parent = nullptr);

    OrderSteps::StepState state() const { return state_; }
    bool active() const { return active_; }

    QSize sizeHint() const override { return {kDiameter, kDiameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int number_;
    OrderSteps::StepState state_;
    bool active_;
};
