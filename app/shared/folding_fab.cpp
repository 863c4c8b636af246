#include "shared/folding_fab.h"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <cmath>

FoldingFab::FoldingFab(const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent) {
    setIconSize({24, 24});
    setCursor(Qt::PointingHandCursor);
}

void FoldingFab::setFold(double fold) {
    fold = std::clamp(fold, 0.0, 1.0);
    if (fold == fold_) return;
    fold_ = fold;
    updateGeometry();
    update();
}

void FoldingFab::followFold(const engine::Stream<double>& folds) {
    folds_ = folds.listen([this](double fold) { setFold(fold); });
}

int FoldingFab::labelWidth() const {
    return fontMetrics().horizontalAdvance(text());
}

QSize FoldingFab::sizeHint() const {
    const int folded = int(std::round((kSpacing + labelWidth()) * fold_));
    const int width = kPadding * 2 + iconSize().width() + folded;
    const int height = std::max(kMinSide, fontMetrics().height() + kPadding * 2 - 10);
    return {std::max(kMinSide, width), height};
}

void FoldingFab::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    // The icon and the shown part of the label, centred together.
    const int shownLabel = int(std::round((kSpacing + labelWidth()) * fold_));
    const int start = (width() - iconSize().width() - shownLabel) / 2;
    QRect iconRect(start, (height() - iconSize().height()) / 2, iconSize().width(), iconSize().height());
    QRect labelRect(iconRect.right() + 1 + kSpacing, 0, labelWidth(), height());
    if (layoutDirection() == Qt::RightToLeft) {
        iconRect.moveLeft(width() - start - iconSize().width());
        labelRect.moveRight(iconRect.left() - kSpacing - 1);
    }
    icon().paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    if (shownLabel <= kSpacing) return;
    painter.setClipRect(layoutDirection() == Qt::RightToLeft
                            ? QRect(iconRect.left() - shownLabel, 0, shownLabel, height())
                            : QRect(iconRect.right() + 1, 0, shownLabel, height()));
    painter.setOpacity(fold_);
    option.icon = QIcon();
    option.rect = labelRect;
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}
