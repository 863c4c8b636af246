#pragma once

#include <QVariantAnimation>
#include <QWidget>

// The forced-update page's background: two large circles in the primary
// colour, faint, slowly swelling and shrinking out of step.
class PulsingCircles : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 4000;

    explicit PulsingCircles(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation pulse_;
};
