/*
 * Draws and animates one drawer entry. setSelected() and setExpanded() hand new targets to
 * animate(), whose running animations store their value in a Tween and ask for a repaint;
 * paintEvent() then draws from those values and the two flags. The parts are placed as for
 * left-to-right text and mirrored in visual(). A click goes to open(), which dismisses a slide-in
 * drawer around the tile before it moves to the page.
 */
#include "shared/drawer/page_list_tile.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "routing/routing_service.h"
#include "shared/drawer/drawer_slide_in.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {
constexpr int kPageTileHeight = 48;
constexpr int kPageTilePadding = 16;
constexpr int kPageTileIconSize = 24;
constexpr qreal kPageTileRadius = 12;
constexpr qreal kPageTileSelectedIconScale = 1.1;
constexpr qreal kPageTileHighlightAlpha = 0.10;
constexpr qreal kPageTileIdleIconAlpha = 0.70;
constexpr int kPageTileSelectionMs = 200;
constexpr int kPageTileTitleFadeMs = 300;
constexpr int kPageTileEndIconFadeMs = 100;

QColor tileWithAlpha(QColor color, qreal alpha) {
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}
}  // namespace

PageListTile::PageListTile(PageName page, bool push, QWidget* parent)
    : QAbstractButton(parent), page_(page), push_(push) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setText(page_.trName());
    iconScale_.value = 1;
    titleOpacity_.value = 1;
    for (Tween* tween : {&highlight_, &iconScale_, &titleOpacity_, &endIconOpacity_}) {
        connect(&tween->animation, &QVariantAnimation::valueChanged, this, [this, tween](const QVariant& v) {
            tween->value = v.toReal();
            update();
        });
    }
    connect(this, &QAbstractButton::clicked, this, &PageListTile::open);
}

// Colour and title weight switch at once through selected_, while the highlight and the icon scale
// glide. The update() at the end is needed for that switch and for values set without an
// animation, which send no valueChanged.
void PageListTile::setSelected(bool selected, bool animate) {
    selected_ = selected;
    this->animate(highlight_, selected ? 1 : 0, kPageTileSelectionMs, animate);
    this->animate(iconScale_, selected ? kPageTileSelectedIconScale : 1, kPageTileSelectionMs, animate);
    update();
}

void PageListTile::setExpanded(bool expanded, bool animate) {
    // An unanimated call goes through even when the state is unchanged, so it can cut short a
    // running fade and settle it at its end.
    if (expanded == expanded_ && animate) return;
    expanded_ = expanded;
    // The title fades in on expanding and leaves at once on collapsing; the
    // end icon does the opposite.
    if (expanded) {
        titleOpacity_.value = 0;
        this->animate(titleOpacity_, 1, kPageTileTitleFadeMs, animate);
        // A fade still running would write its next value over the 0, so it is stopped first.
        endIconOpacity_.animation.stop();
        endIconOpacity_.value = 0;
    } else {
        titleOpacity_.animation.stop();
        titleOpacity_.value = 0;
        endIconOpacity_.value = 0;
        this->animate(endIconOpacity_, 1, kPageTileEndIconFadeMs, animate);
    }
    update();
}

void PageListTile::setEndSlot(int width) {
    endSlot_ = width;
    update();
}

void PageListTile::animate(Tween& tween, qreal target, int ms, bool animated) {
    // Stopping first matters on the direct path too: a running animation would overwrite the value
    // just set.
    tween.animation.stop();
    if (!animated || tween.value == target) {
        tween.value = target;
        return;
    }
    tween.animation.setDuration(ms);
    tween.animation.setEasingCurve(QEasingCurve::InOutCubic);
    // Starting from the value shown now lets a change midway turn round without a jump: a
    // highlight at 0.4 fades back from 0.4, over the full duration.
    tween.animation.setStartValue(tween.value);
    tween.animation.setEndValue(target);
    tween.animation.start();
}

// Mirrors within the tile when the layout is right to left: in a tile 300 wide, a 24-wide icon at
// x 16 moves to 260.
QRect PageListTile::visual(const QRect& ltr) const {
    return QStyle::visualRect(layoutDirection(), rect(), ltr);
}

QRect PageListTile::startIconRect() const {
    return visual(
        QRect(kPageTilePadding, (height() - kPageTileIconSize) / 2, kPageTileIconSize, kPageTileIconSize));
}

QRect PageListTile::endIconRect() const {
    // With no slot set, an icon with padding on both sides is assumed: 24 + 2 * 16 = 56, which
    // puts the icon's left edge 40 pixels before the end.
    const int slot = endSlot_ > 0 ? endSlot_ : kPageTileIconSize + 2 * kPageTilePadding;
    const int left = width() - slot + (slot - kPageTileIconSize) / 2;
    return visual(QRect(left, (height() - kPageTileIconSize) / 2, kPageTileIconSize, kPageTileIconSize));
}

QRect PageListTile::titleRect() const {
    const int left = 2 * kPageTilePadding + kPageTileIconSize;
    return visual(QRect(left, 0, std::max(0, width() - left - kPageTilePadding), height()));
}

QSize PageListTile::sizeHint() const {
    QFont font = ThemeService::baseTheme().textStyle(TextStyleRole::bodyMedium).font;
    // Measured in bold, the weight of a selected title, so selecting a tile does not change its
    // size hint.
    font.setWeight(QFont::Bold);
    const int title = QFontMetrics(font).horizontalAdvance(text());
    return {3 * kPageTilePadding + kPageTileIconSize + title, kPageTileHeight};
}

void PageListTile::paintEvent(QPaintEvent*) {
    const ThemeData theme = ThemeService::baseTheme();
    const ThemeTextStyle body = theme.textStyle(TextStyleRole::bodyMedium);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setLayoutDirection(layoutDirection());

    if (highlight_.value > 0) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kPageTileRadius, kPageTileRadius);
        painter.fillPath(shape,
                         tileWithAlpha(theme.colors.primary, kPageTileHighlightAlpha * highlight_.value));
    }
    if (isDown()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kPageTileRadius, kPageTileRadius);
        painter.fillPath(shape, tileWithAlpha(theme.colors.primary, kPageTileHighlightAlpha));
    }

    const QColor iconColor =
        selected_ ? theme.colors.primary : tileWithAlpha(theme.colors.onSurface, kPageTileIdleIconAlpha);
    const QString glyph = page_.icon();

    // The start icon grows about its centre.
    const QRect start = startIconRect();
    // 24 * 1.1 = 26.4 rounds to 26. The + 1 below makes up for QRect::center() rounding down on
    // even sizes: an icon at x 16 has its centre at 27, and 27 - 12 + 1 is 16 again.
    const int scaled = qRound(kPageTileIconSize * iconScale_.value);
    painter.setFont(AppIcons::font(scaled));
    painter.setPen(iconColor);
    painter.drawText(
        QRect(start.center().x() - scaled / 2 + 1, start.center().y() - scaled / 2 + 1, scaled, scaled),
        Qt::AlignCenter, glyph);

    if (endIconOpacity_.value > 0) {
        painter.setOpacity(endIconOpacity_.value);
        painter.setFont(AppIcons::font(kPageTileIconSize));
        painter.drawText(endIconRect(), Qt::AlignCenter, glyph);
        painter.setOpacity(1);
    }

    if (expanded_ && titleOpacity_.value > 0) {
        QFont font = body.font;
        font.setWeight(selected_ ? QFont::Bold : QFont::Medium);
        painter.setFont(font);
        painter.setPen(selected_ ? theme.colors.primary : body.color);
        painter.setOpacity(titleOpacity_.value);
        painter.drawText(titleRect(),
                         int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)),
                         text());
    }
}

void PageListTile::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // The title is a stored copy of the translation and the size hint is measured from it, so
        // both are renewed.
        setText(page_.trName());
        updateGeometry();
    }
    QAbstractButton::changeEvent(event);
}

void PageListTile::open() {
    // The drawer is dismissed before the page check, so it closes even when the tile's page is the
    // one shown.
    if (auto* slideIn = DrawerSlideIn::around(this)) slideIn->dismiss();
    // The page shown already stays as it is.
    if (RoutingService::currentPage() == page_) return;
    if (push_)
        engine::detach(page_.pushNamed());
    else
        page_.goNamed();
}

PageListTile* pageListTile(PageName page, bool push, QWidget* parent) {
    return new PageListTile(page, push, parent);
}
