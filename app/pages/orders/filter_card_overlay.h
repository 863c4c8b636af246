#pragma once

#include <QPropertyAnimation>
#include <QWidget>
#include <functional>
#include <optional>

class QFrame;
class QGraphicsOpacityEffect;

// A card shown over the whole window: a clear layer covers the window and a
// press on it, outside the card, dismisses the card; presses on the card stay
// with it. The card fades and slides in, easing out.
class FilterCardOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEnterMs = 250;
    static constexpr int kSlide = 12;

    // Where the card's top-left corner lies in the window, asked again when
    // the window changes size; none leaves the card where it is.
    using Placement = std::function<std::optional<QPoint>()>;

    // The card as wide as given and as high as its content.
    FilterCardOverlay(QWidget* window, Placement placement, int width);

    std::function<void()> onDismissed;

    QFrame* card() const { return card_; }
    // Fits the card to its content again.
    void fitCard();
    // The card keeps at least its present height while it is open, so what
    // stands at its foot stays under the pointer.
    void holdHeight() { heightFloor_ = card_->height(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Placement placement_;
    QPoint at_;
    QFrame* card_;
    QGraphicsOpacityEffect* fade_;
    QPropertyAnimation fadeIn_;
    QPropertyAnimation slideIn_;
    int heightFloor_ = 0;
};
