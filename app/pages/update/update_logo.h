#pragma once

#include <QVariantAnimation>
#include <QWidget>

// The program's logo in a circle with a small error badge, and behind it a
// halo that grows and fades every 2 seconds.
class UpdateLogo : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 140;
    static constexpr int kLogoSide = 88;
    static constexpr int kHaloMs = 2000;

    explicit UpdateLogo(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation halo_;
};
