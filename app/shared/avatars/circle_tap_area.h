#pragma once

#include <QAbstractButton>
#include <functional>

// A borderless round button over an avatar's circle: only the circle takes
// presses, and only while it has an action (no hand cursor without one).
class CircleTapArea : public QAbstractButton {
    Q_OBJECT
public:
    explicit CircleTapArea(QWidget* parent = nullptr);

    void setAction(std::function<void()> action);
    bool hasAction() const { return bool(action_); }

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> action_;
};
