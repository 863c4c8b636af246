/*
 * Shows placeholder bars of random widths under a shimmer, each keeping its share of the room when
 * resized.
 */
#include "pages/home/storage/loading_bars.h"

#include <QRandomGenerator>
#include <QVBoxLayout>

#include "shared/shimmer_overlay.h"

LoadingBars::LoadingBars(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loadingBars"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    for (int index = 0; index < kBars; ++index) {
        auto* bar = new QWidget(this);
        bar->setFixedHeight(kBarHeight);
        new ShimmerOverlay(bar);
        column->addWidget(bar, 0, Qt::AlignLeading);
        bars_ << std::pair(bar, QRandomGenerator::global()->generateDouble());
    }
    column->addStretch(1);
}

void LoadingBars::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The 32 is the layout's left and right margin. At width 332 the room is 300, so a share of
    // 0.25 gives 75; the minimum of 1 covers tiny shares and widths.
    const int room = contentsRect().width() - 32;
    for (const auto& [bar, share] : std::as_const(bars_)) bar->setFixedWidth(std::max(1, int(room * share)));
}
