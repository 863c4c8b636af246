/*
 * Draws one selectable card and animates its entrance. The texts and icon are child widgets laid
 * out inside an inner card widget, while the background, border and mark are painted by the tile
 * itself beneath those children. The tile has no layout of its own: it places the inner card by
 * hand, so that the card can slide, and passes size questions on to it. Two animations write the
 * entrance and mark progress into fields that cardRect and paintEvent read. The look is fixed at
 * construction; theme and direction changes only restyle what is there.
 */
#include "pages/settings/printing_tile.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kTileIconSize = 40;
constexpr int kTileGlyphSize = 22;
constexpr int kMarkSize = 24;
constexpr int kRadius = 16;

// Takes the colour by value, so the caller's theme colour keeps its own alpha; alpha runs from 0
// to 1.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(alpha);
    return color;
}

}  // namespace

// The look is moved into look_ first, which is declared before the labels, so their initializers
// must read look_ and not the emptied parameter.
PrintingTile::PrintingTile(Look look, QWidget* parent)
    : TappableTile(parent),
      look_(std::move(look)),
      card_(new QWidget(this)),
      icon_(new QLabel(card_)),
      title_(new QLabel(look_.leftToRight ? MyString::isolateLeftToRight(look_.title) : look_.title, card_)),
      subtitle_(new QLabel(look_.leftToRight ? MyString::isolateLeftToRight(look_.subtitle) : look_.subtitle,
                           card_)),
      markSlot_(new QWidget(card_)) {
    setObjectName(QStringLiteral("printingTile"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Tells a parent layout to ask heightForWidth, as wrapped texts make the tile taller when it
    // gets narrower.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    icon_->setObjectName(QStringLiteral("tileIcon"));
    icon_->setFixedSize(kTileIconSize, kTileIconSize);
    title_->setObjectName(QStringLiteral("tileTitle"));
    subtitle_->setObjectName(QStringLiteral("tileSubtitle"));
    // Plain text keeps a name containing angle brackets from being read as markup.
    for (QLabel* label : {title_, subtitle_}) label->setTextFormat(Qt::PlainText);
    alignTexts();
    title_->setWordWrap(true);
    subtitle_->setWordWrap(true);
    // The slot only keeps room at the end of the row; paintEvent draws the mark there. It has the
    // same size when unselected, so the texts wrap alike in both states.
    markSlot_->setFixedSize(kMarkSize, kMarkSize);
    markSlot_->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    // Under the texts, so a long translation never squeezes the title.
    if (!look_.badge.isEmpty()) {
        badge_ = new QLabel(look_.badge, card_);
        badge_->setObjectName(QStringLiteral("tileBadge"));
        texts->addWidget(badge_, 0, Qt::AlignLeading);
    }
    auto* row = new QHBoxLayout(card_);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(markSlot_, 0, Qt::AlignVCenter);

    fadeEffect_ = new QGraphicsOpacityEffect(this);
    // The tile starts invisible and stays so until its delayed entrance begins.
    fadeEffect_->setOpacity(0.0);
    setGraphicsEffect(fadeEffect_);
    enter_.setDuration(kEnterMs);
    enter_.setStartValue(0.0);
    enter_.setEndValue(1.0);
    enter_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&enter_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        entrance_ = value.toDouble();
        if (fadeEffect_) fadeEffect_->setOpacity(entrance_);
        placeCard();
    });
    connect(&enter_, &QVariantAnimation::finished, this, [this] {
        // In place, the tile paints without the effect's off-screen pass.
        setGraphicsEffect(nullptr);
        fadeEffect_ = nullptr;
    });
    mark_.setDuration(kMarkMs);
    mark_.setStartValue(0.0);
    mark_.setEndValue(1.0);
    // OutBack runs past the end value before settling, so the mark briefly grows beyond its full
    // size.
    mark_.setEasingCurve(QEasingCurve::OutBack);
    connect(&mark_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        markScale_ = value.toDouble();
        update();
    });
    // The tile at position 3 starts after 150 ms. With the tile as context, the timer does nothing
    // if the tile is deleted first.
    QTimer::singleShot(kStepDelayMs * look_.position, this, [this] {
        enter_.start();
        // An unselected tile never starts this animation, so its scale stays 0 and paintEvent
        // leaves the mark out.
        if (look_.selected) mark_.start();
    });
    applyTheme();
}

QString PrintingTile::title() const {
    // The text as it was handed in, even when the label shows it isolated as left to right.
    return look_.title;
}

QString PrintingTile::subtitle() const {
    return look_.subtitle;
}

QSize PrintingTile::sizeHint() const {
    return card_->sizeHint();
}

QSize PrintingTile::minimumSizeHint() const {
    return card_->minimumSizeHint();
}

int PrintingTile::heightForWidth(int width) const {
    // The card fills the tile's whole width, so its layout's answer, margins included, is the
    // tile's height.
    return card_->layout()->totalHeightForWidth(width);
}

QRect PrintingTile::cardRect() const {
    // With kSlide at 24, an entrance of 0.25 gives a shift of 18 pixels and 1 gives none. The
    // rectangle keeps its size and only moves, so the texts don't wrap anew during the slide.
    const int shift = qRound((1.0 - entrance_) * kSlide);
    // It comes in from the side where the line starts.
    return rect().translated(layoutDirection() == Qt::RightToLeft ? shift : -shift, 0);
}

void PrintingTile::placeCard() {
    card_->setGeometry(cardRect());
    // The background is painted by the tile and not by the card widget, so moving the card alone
    // would leave it behind.
    update();
}

void PrintingTile::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCard();
}

void PrintingTile::paintEvent(QPaintEvent*) {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int borderWidth = look_.selected ? 2 : 1;
    // A pen is centred on its path, so half its width is taken off each side to keep the border
    // inside the tile: 1 pixel for the selected border of 2.
    const QRectF card =
        QRectF(cardRect())
            .adjusted(borderWidth / 2.0, borderWidth / 2.0, -borderWidth / 2.0, -borderWidth / 2.0);
    QColor fill =
        look_.selected ? ThemeStyleSheet::blend(colors.surface, colors.primary, 0.10) : colors.surface;
    if (hovered()) fill = ThemeStyleSheet::blend(fill, colors.primary, 0.05);
    QColor border = look_.selected ? colors.primary : colors.border;
    // A selected tile keeps its full primary border when focused; focus shows on the border of
    // unselected tiles only.
    if (!look_.selected && hasFocus()) border = withAlpha(colors.primary, 0.6);
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(fill);
    painter.drawRoundedRect(card, kRadius, kRadius);

    if (markScale_ <= 0.0) return;
    // Mapped through the card, so the mark follows the slide and changes sides with the layout
    // direction.
    const QRectF slot(markSlot_->mapTo(this, QPoint(0, 0)), markSlot_->size());
    // Moving the origin to the slot's centre and back makes the mark grow from its middle and not
    // from the corner.
    painter.translate(slot.center());
    painter.scale(markScale_, markScale_);
    painter.translate(-slot.center());
    painter.drawPixmap(slot.toRect(), AppIcons::pixmap(AppIcons::Name::checkCircle, colors.primary, kMarkSize,
                                                       devicePixelRatioF()));
}

void PrintingTile::changeEvent(QEvent* event) {
    TappableTile::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyTheme();
    if (event->type() == QEvent::LayoutDirectionChange) {
        // The alignment is absolute and doesn't mirror by itself, so it is worked out again for
        // the new direction.
        alignTexts();
        placeCard();
    }
}

void PrintingTile::alignTexts() {
    // Left-to-right texts still start where the interface's lines start.
    const Qt::Alignment start = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    for (QLabel* label : {title_, subtitle_})
        label->setAlignment(Qt::AlignAbsolute | start | Qt::AlignVCenter);
}

void PrintingTile::applyTheme() {
    const ThemeData theme = ThemeService::baseTheme();
    const ThemeColors& colors = theme.colors;
    // The round icon: white on the primary when selected, else greyed on a faint disc.
    QPixmap disc(kTileIconSize * 2, kTileIconSize * 2);
    disc.setDevicePixelRatio(2.0);
    disc.fill(Qt::transparent);
    {
        QPainter painter(&disc);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(look_.selected ? colors.primary : withAlpha(colors.onSurface, 0.06));
        painter.drawEllipse(QRectF(0, 0, kTileIconSize, kTileIconSize));
        const QColor glyph = look_.selected ? QColor(Qt::white) : withAlpha(colors.onSurface, 0.38);
        // Centres the glyph: (40 - 22) / 2 leaves 9 pixels on each side.
        const int inset = (kTileIconSize - kTileGlyphSize) / 2;
        painter.drawPixmap(QRect(inset, inset, kTileGlyphSize, kTileGlyphSize),
                           AppIcons::pixmap(look_.icon, glyph, kTileGlyphSize, 2.0));
    }
    icon_->setPixmap(disc);

    QFont titleFont = theme.textStyle(TextStyleRole::titleMedium).font;
    titleFont.setBold(true);
    title_->setFont(titleFont);
    subtitle_->setFont(theme.textStyle(TextStyleRole::bodyMedium).font);
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, colors.onSurface);
    title_->setPalette(titlePalette);
    QPalette subtitlePalette = subtitle_->palette();
    subtitlePalette.setColor(QPalette::WindowText, colors.hint);
    subtitle_->setPalette(subtitlePalette);
    if (badge_) {
        QFont badgeFont = theme.textStyle(TextStyleRole::labelLarge).font;
        badgeFont.setPixelSize(11);
        badge_->setFont(badgeFont);
        const QString sheet = (QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px;"
                                              " padding: 1px 8px; }")
                                   .arg(colors.primary.name(), colors.onPrimary.name()));
        if (badge_->styleSheet() != sheet) badge_->setStyleSheet(sheet);
    }
    // Card and mark read the theme while painting, so a repaint is enough for them.
    update();
}
