#pragma once

#include <QMargins>
#include <QVariantAnimation>
#include <QWidget>
#include <chrono>
#include <optional>

class AnimatedBorder;

// The frame of a card in a list: the card inside the margins, a soft shadow
// under it for its elevation, an outline turning round it while selected,
// and an entrance that fades and slides it in when first shown.
class TileCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEntranceMs = 300;

    // Starts or stops the outline; the card stays as it is.
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

    // The card the frame holds, and the outline over it.
    QWidget* card() const { return card_; }
    AnimatedBorder* outline() const { return outline_; }
    // The entrance's progress, 0 to 1 (1 when there is none or it ended).
    qreal entrance() const { return entrance_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    // Takes the card over; it is placed by hand, so the entrance can slide it.
    TileCard(QWidget* card, bool selected, qreal elevation, QMargins margin, QWidget* parent = nullptr);

    // Whether and after how long the card comes in when first shown.
    void setEntrance(bool animated, std::optional<std::chrono::milliseconds> delay = std::nullopt);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeOutline();

    QWidget* card_;
    AnimatedBorder* outline_;
    bool selected_;
    qreal elevation_;
    bool animated_ = true;
    std::optional<std::chrono::milliseconds> delay_;
    QVariantAnimation entranceAnimation_;
    qreal entrance_ = 1;
    bool entered_ = false;
};
