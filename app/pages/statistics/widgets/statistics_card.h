#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

// The frame of every statistics card: a rounded face in the theme's card
// colour (or the one given) with a thin border in the divider colour at half
// opacity. Children
// are laid out inside its margins.
class StatisticsCard : public QWidget {
public:
    explicit StatisticsCard(int radius = 20, QWidget* parent = nullptr);

    int radius() const { return radius_; }
    void setCardColor(std::optional<QColor> color);
    const std::optional<QColor>& cardColor() const { return cardColor_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int radius_;
    std::optional<QColor> cardColor_;
};
