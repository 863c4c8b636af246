#pragma once

#include <QScrollArea>

class QFrame;
class QVBoxLayout;

// The card the account pages stand on: as wide as the page allows up to a
// maximum, centred across, with 32 of space inside; centred down the page
// too, or standing at its top (lists that grow downwards). When the window is
// too short for it, the page scrolls instead of squeezing the card.
class AuthCard : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kPadding = 32;
    static constexpr int kCompactPadding = 20;

    enum class Placement { centred, top };

    explicit AuthCard(int maxWidth, QWidget* parent = nullptr, Placement placement = Placement::centred);

    QFrame* card() const { return card_; }
    // Where the page puts its elements, top to bottom.
    QVBoxLayout* column() const { return column_; }
    // The space kept free around the card (16 unless set).
    void setOuterMargin(int margin);
    // On a narrow window the card keeps less space around and inside it:
    // its fields need the width for their texts.
    void setCompact(bool compact);

private:
    QFrame* card_;
    QVBoxLayout* column_;
    QVBoxLayout* outer_;
};
