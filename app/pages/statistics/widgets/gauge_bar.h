#pragma once

#include <QColor>
#include <QWidget>

// A rounded bar filled from the start edge by a fraction between 0 and 1.
class GaugeBar : public QWidget {
public:
    explicit GaugeBar(QWidget* parent = nullptr);

    // Kept between 0 and 1; a value that is not a number shows empty.
    void setFraction(double fraction);
    double fraction() const { return fraction_; }
    void setColor(const QColor& color);

    QSize sizeHint() const override { return {200, 10}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double fraction_ = 0;
    QColor color_;
};
