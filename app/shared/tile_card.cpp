/*
 * Frames a card by wrapping it in an animated border and placing that border by hand instead of
 * through a layout. Size questions go to the border, with the margins added to its answers. The
 * first show starts the entrance, whose progress drives both the opacity and the sideways offset;
 * resizes, layout requests and direction changes place the border again from the same progress.
 * The shadow is painted from the border's geometry, so it moves along with the card.
 */
#include "shared/tile_card.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QTimer>

#include "shared/borders/animated_border.h"
#include "shared/rounded_surface.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kTileCardOutlineWidth = 3;
constexpr std::chrono::milliseconds kTileCardOutlineTurn{5000};
constexpr int kTileCardSlideDistance = 40;

// Selection shows in one argument: 0.5 when selected, unset when not. The side, the radius and the
// rest colour are the same in both cases.
ProgressBorder tileCardOutline(const BorderSide& side, bool selected, const QColor& rest) {
    return ProgressBorder(side, BorderRadius::circular(RoundedSurface::kRadius), 0,
                          selected ? std::optional<qreal>(0.5) : std::nullopt, rest);
}

}  // namespace

TileCard::TileCard(QWidget* card, bool selected, qreal elevation, QMargins margin, QWidget* parent)
    : QWidget(parent), card_(card), selected_(selected), elevation_(elevation) {
    const ThemeColors colours = ThemeService::baseTheme().colors;
    BorderSide side;
    side.color = colours.primary;
    side.width = kTileCardOutlineWidth;
    outline_ = new AnimatedBorder(card, kTileCardOutlineTurn,
                                  tileCardOutline(side, selected, colours.secondary), this);
    setContentsMargins(margin);

    entranceAnimation_.setStartValue(0.0);
    entranceAnimation_.setEndValue(1.0);
    entranceAnimation_.setDuration(kEntranceMs);
    entranceAnimation_.setEasingCurve(QEasingCurve::OutCirc);
    connect(&entranceAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        entrance_ = value.toReal();
        // The effect is looked up at every step because setGraphicsEffect() deletes the one it
        // replaces; with none set, the step just moves the card.
        if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect())) fade->setOpacity(entrance_);
        placeOutline();
    });
    connect(&entranceAnimation_, &QVariantAnimation::finished, this, [this] {
        // Once in, the card costs nothing more than its own painting.
        entrance_ = 1;
        setGraphicsEffect(nullptr);
        placeOutline();
    });
}

// Has to be called before the first show: showEvent() reads both values once, and a later call has
// no effect.
void TileCard::setEntrance(bool animated, std::optional<std::chrono::milliseconds> delay) {
    animated_ = animated;
    delay_ = delay;
}

void TileCard::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    // Side and rest colour are read back from the border in place, so the tile needs no copy of
    // them.
    const ProgressBorder border = outline_->border();
    outline_->setBorder(tileCardOutline(border.side(), selected, border.restColor()));
}

// The offset shrinks from 40 pixels to 0 as the entrance goes from 0 to 1. At 0.25 it is 0.75 × 40
// = 30: the card stands 30 pixels to the left, or to the right in a right-to-left layout.
void TileCard::placeOutline() {
    const int direction = layoutDirection() == Qt::RightToLeft ? 1 : -1;
    const int offset = qRound((1 - entrance_) * kTileCardSlideDistance) * direction;
    outline_->setGeometry(contentsRect().translated(offset, 0));
    update();
}

QSize TileCard::sizeHint() const {
    return outline_->sizeHint().grownBy(contentsMargins());
}

QSize TileCard::minimumSizeHint() const {
    return outline_->minimumSizeHint().grownBy(contentsMargins());
}

bool TileCard::hasHeightForWidth() const {
    return outline_->hasHeightForWidth();
}

int TileCard::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    // For a width of 300 with margins of 10 on each side, the border is asked about 280. A
    // negative answer means its height does not depend on the width, and the size hint's height is
    // used.
    const int card = outline_->heightForWidth(width - margins.left() - margins.right());
    return (card < 0 ? outline_->sizeHint().height() : card) + margins.top() + margins.bottom();
}

bool TileCard::event(QEvent* event) {
    // The card asked for another size: the tile asks its own parent.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        placeOutline();
    }
    return QWidget::event(event);
}

void TileCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (entered_) return;
    // Set even when there is no animation, so hiding and showing the tile again does not play the
    // entrance.
    entered_ = true;
    if (!animated_) return;
    auto* fade = new QGraphicsOpacityEffect(this);
    fade->setOpacity(0);
    setGraphicsEffect(fade);
    // Zeroed here and not when the animation starts, so the card stays invisible and shifted
    // during a delay.
    entrance_ = 0;
    placeOutline();
    if (delay_)
        QTimer::singleShot(*delay_, this, [this] { entranceAnimation_.start(); });
    else
        entranceAnimation_.start();
}

void TileCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeOutline();
}

void TileCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) placeOutline();
}

void TileCard::paintEvent(QPaintEvent*) {
    if (elevation_ <= 0) return;
    // A soft shadow below the card: a few widening rounded outlines, faint
    // and cheap enough for long lists.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(outline_->geometry()).translated(0, elevation_ / 2);
    // An elevation of 3 gives 3 layers of alpha 20, reaching 1.5, 1 and 0.5 pixels past the card;
    // where they overlap they add up, so the shadow fades outwards. Below 0.5 there are no layers,
    // and the division by their number is not reached.
    const int layers = qRound(std::min<qreal>(elevation_, 8));
    const qreal radius = RoundedSurface::kRadius;
    painter.setPen(Qt::NoPen);
    for (int i = layers; i >= 1; --i) {
        painter.setBrush(QColor(0, 0, 0, 60 / layers));
        painter.drawRoundedRect(card.adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), radius + i / 2.0,
                                radius + i / 2.0);
    }
}
