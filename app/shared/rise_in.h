#pragma once

#include <QVariantAnimation>
#include <QWidget>
#include <chrono>

class QGraphicsOpacityEffect;

// Brings a child in once it first shows: after a delay it fades in while
// rising from a fifth of its height below its place. The child keeps its
// size and the wrapper its place in the layout meanwhile, so nothing around
// it moves.
class RiseIn : public QWidget {
public:
    static constexpr std::chrono::milliseconds kDuration{400};

    RiseIn(QWidget* child, std::chrono::milliseconds delay, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    // 0 before the entrance, 1 once the child stands in its place.
    qreal progress() const { return progress_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void apply(qreal progress);

    QWidget* child_;
    QGraphicsOpacityEffect* opacity_;
    QVariantAnimation entrance_;
    qreal progress_ = 0;
    bool started_ = false;
};
