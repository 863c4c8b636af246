#pragma once

#include <QWidget>

class QGraphicsDropShadowEffect;
class QLabel;

// The bar under the request page's app bar that takes the total over as
// the app bar folds: it grows to 56 high, with a shadow of up to 5, while
// the first 54 pixels of scrolling fold the app bar away.
class OrderTotalHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;
    static constexpr double kElevation = 5;

    explicit OrderTotalHeader(QWidget* parent = nullptr);

    // The folding, 0 (no height) to 1 (kHeight high, fully raised).
    void setShrink(double shrink);
    double elevation() const { return elevation_; }
    void setTotal(const QString& total);
    QLabel* totalLabel() const { return total_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyLook();

    double elevation_ = 0;
    QLabel* total_ = nullptr;
    QGraphicsDropShadowEffect* shadow_ = nullptr;
};
