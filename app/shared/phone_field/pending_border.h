#pragma once

#include <QWidget>

class QVariantAnimation;

// A rounded frame around one child: its side in the theme's primary colour;
// while pending, a segment of half the frame's length in the secondary
// colour runs around it once every 2 seconds.
class PendingBorder : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 3;
    static constexpr int kRadius = 24;

    explicit PendingBorder(QWidget* child, QWidget* parent = nullptr);

    bool pending() const { return pending_; }
    void setPending(bool pending);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool pending_ = false;
    QVariantAnimation* cycle_;
};
