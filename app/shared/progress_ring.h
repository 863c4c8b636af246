#pragma once

#include <QVariantAnimation>
#include <QWidget>

// A ring in the centre of its area: an arc showing a fraction, or, while the
// fraction is unknown, a quarter arc that keeps turning. Drawn in the
// palette's highlight colour over a faint track.
class ProgressRing : public QWidget {
    Q_OBJECT
public:
    explicit ProgressRing(int diameter = 36, QWidget* parent = nullptr);

    // From 0 to 1; a negative value turns the ring instead.
    void setFraction(double fraction);
    double fraction() const { return fraction_; }
    bool turning() const { return fraction_ < 0; }
    // A download's progress: a fraction when the total is known and not below
    // what arrived, else turning.
    void setProgress(qint64 received, qint64 total);
    // Draws in this colour instead of the palette's highlight.
    void setColor(const QColor& color);

    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateTurning();

    int diameter_;
    double fraction_ = -1;
    QVariantAnimation spin_;
};
