#pragma once

#include <QWidget>

// The frame of every statistics card: a rounded face in the theme's card
// colour with a thin border in the divider colour at half opacity. Children
// are laid out inside its margins.
class StatisticsCard : public QWidget {
public:
    explicit StatisticsCard(int radius = 20, QWidget* parent = nullptr);

    int radius() const { return radius_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int radius_;
};
