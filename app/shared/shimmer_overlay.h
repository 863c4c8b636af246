#pragma once

#include <QWidget>

class QVariantAnimation;

// Covers its parent with a loading placeholder: the shimmer highlight
// sweeping over the shimmer base, in the reading direction. What lies
// beneath keeps its place in the layout but is not seen.
class ShimmerOverlay : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSweepMs = 1500;

    explicit ShimmerOverlay(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* sweep_;
};
