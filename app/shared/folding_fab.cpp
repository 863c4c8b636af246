/*
 * Draws a push button whose label shrinks toward its icon as the fold goes from 1 to 0. setFold()
 * takes the value, directly or from a followed stream, and asks for both a new layout and a
 * repaint. sizeHint() and paintEvent() each work out the remaining label from labelShare() and the
 * fold, so the two must keep the same formula or the label no longer fits the button.
 */
#include "shared/folding_fab.h"

#include <QEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <cmath>

#include "extensions/my_string.h"

// The base class is built first, so the key is translated before it is moved into labelKey_.
FoldingFab::FoldingFab(const QIcon& icon, QString labelKey, QWidget* parent)
    : QPushButton(icon, MyString::tr(labelKey), parent), labelKey_(std::move(labelKey)) {
    setIconSize({24, 24});
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(kMinSide, kMinSide);
}

void FoldingFab::setFold(double fold) {
    fold = std::clamp(fold, 0.0, 1.0);
    // Repeated values, such as many steps clamped to the same end, cost no layout or repaint.
    if (fold == fold_) return;
    fold_ = fold;
    updateGeometry();
    update();
}

void FoldingFab::followFold(const engine::Stream<double>& folds) {
    folds_ = folds.listen([this](double fold) { setFold(fold); });
}

int FoldingFab::labelShare() const {
    return kSpacing + fontMetrics().horizontalAdvance(text());
}

QSize FoldingFab::sizeHint() const {
    // The style's own button, less the part of the label folded away.
    const QSize whole = QPushButton::sizeHint();
    // With a label share of 100 and a fold of 0.25, 75 pixels go: a button 160 wide becomes 85.
    // The width stops at kMinSide.
    const int folded = int(std::round(labelShare() * (1 - fold_)));
    return {std::max(kMinSide, whole.width() - folded), std::max(kMinSide, whole.height())};
}

void FoldingFab::paintEvent(QPaintEvent* event) {
    if (fold_ >= 1) return QPushButton::paintEvent(event);
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    // The icon and the part of the label still shown, centred together.
    const int shown = int(std::round(labelShare() * fold_));
    const int start = (width() - iconSize().width() - shown) / 2;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    QRect icon(start, (height() - iconSize().height()) / 2, iconSize().width(), iconSize().height());
    // Mirrors the icon's place, so the label can run leftward from it.
    if (rightToLeft) icon.moveLeft(width() - start - iconSize().width());
    QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    this->icon().paint(&painter, icon, Qt::AlignCenter, mode);
    // Up to this width only the gap would show, with no text.
    if (shown <= kSpacing) return;
    const QRect label = rightToLeft ? QRect(icon.left() - shown, 0, shown, height())
                                    : QRect(icon.right() + 1, 0, shown, height());
    painter.setClipRect(label);
    painter.setOpacity(fold_);
    // The icon is already painted; left in the option, the style would draw it again with the
    // label.
    option.icon = QIcon();
    // The whole label laid out from the icon on; the clip shows its start.
    const int whole = labelShare();
    // The rectangle keeps the label's full width, so the text stays still beside the icon while
    // the clip narrows over it.
    option.rect = rightToLeft ? QRect(icon.left() - whole, 0, whole, height())
                              : QRect(icon.right() + 1 + kSpacing, 0, whole - kSpacing, height());
    option.rect = rightToLeft ? option.rect.adjusted(0, 0, -kSpacing, 0) : option.rect;
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}

void FoldingFab::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) setText(MyString::tr(labelKey_));
    QPushButton::changeEvent(event);
}
