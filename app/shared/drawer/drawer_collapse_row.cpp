/*
 * Holds the button that folds and unfolds the drawer, and slides it between the start and the end
 * of its row. A click only writes the flipped status to the shared store; the slide begins when
 * setExpanded is called. towardsEnd_ is the state of that slide, 0 when expanded and 1 when
 * collapsed, and place() turns it and the current width into a position.
 */
#include "shared/drawer/drawer_collapse_row.h"

#include <QEvent>
#include <QStyle>
#include <QToolButton>

#include "shared/drawer/drawer_metrics.h"
#include "shared/drawer/drawer_status.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {
constexpr int kDrawerCollapseIconSize = 24;
constexpr int kDrawerCollapseButtonSize = 40;
constexpr int kDrawerCollapseRowHeight = 48;
constexpr int kDrawerCollapseStartMargin = 8;
}  // namespace

DrawerCollapseRow::DrawerCollapseRow(QWidget* parent) : QWidget(parent), button_(new QToolButton(this)) {
    button_->setObjectName(QStringLiteral("DrawerCollapseButton"));
    button_->setAutoRaise(true);
    button_->setCursor(Qt::PointingHandCursor);
    button_->setIconSize(QSize(kDrawerCollapseIconSize, kDrawerCollapseIconSize));
    button_->setFixedSize(kDrawerCollapseButtonSize, kDrawerCollapseButtonSize);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(button_, &QToolButton::clicked, this, [] { drawerStatusStore().add(!drawerStatus()); });
    move_.setDuration(DrawerMetrics::toggleMs);
    move_.setEasingCurve(DrawerMetrics::toggleCurve);
    connect(&move_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        towardsEnd_ = value.toReal();
        place();
    });
    applyTheme();
}

void DrawerCollapseRow::setExpanded(bool expanded, bool animate) {
    if (animate && expanded == expanded_) return;
    expanded_ = expanded;
    const qreal target = expanded ? 0 : 1;
    // A slide left running would overwrite the value set below.
    move_.stop();
    if (!animate) {
        towardsEnd_ = target;
        place();
        return;
    }
    // Picks up from where the button stands, so a reversal halfway does not jump.
    move_.setStartValue(towardsEnd_);
    move_.setEndValue(target);
    move_.start();
}

// The colours are fixed into the icon and the style sheet, so a new theme shows after another
// call; changeEvent does not make one.
void DrawerCollapseRow::applyTheme() {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    button_->setIcon(AppIcons::icon(AppIcons::drawer, colors.onSurface, kDrawerCollapseIconSize));
    // A round, flat icon button, tinted with the primary colour under the pointer.
    QColor hover = colors.primary;
    hover.setAlphaF(0.1);
    // HexArgb keeps the alpha in the colour's name; the default form would drop it and paint the
    // primary colour solid. Half of the 40 pixel button gives a radius of 20, a circle.
    button_->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; border-radius: %1px; }"
                       "QToolButton:hover, QToolButton:pressed { background: %2; }")
            .arg(kDrawerCollapseButtonSize / 2)
            .arg(hover.name(QColor::HexArgb)));
}

QSize DrawerCollapseRow::sizeHint() const {
    return {DrawerMetrics::panelWidth, kDrawerCollapseRowHeight};
}

void DrawerCollapseRow::place() {
    const int start = kDrawerCollapseStartMargin;
    // At the end the button is centred in the last collapsedWidth pixels. With a row of 300 and a
    // collapsedWidth of 80, say, end is 220 + 20 = 240, and halfway there left is 124.
    const int end = width() - DrawerMetrics::collapsedWidth +
                    (DrawerMetrics::collapsedWidth - kDrawerCollapseButtonSize) / 2;
    const int left = qRound(start + (end - start) * towardsEnd_);
    const QRect ltr(left, (height() - kDrawerCollapseButtonSize) / 2, kDrawerCollapseButtonSize,
                    kDrawerCollapseButtonSize);
    // The box is reckoned left to right and mirrored for right to left: a left of 8 in a row of
    // 300 becomes 252.
    button_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), ltr));
}

void DrawerCollapseRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The end position depends on the width, so a row resized during a slide must place the button
    // again.
    place();
}

void DrawerCollapseRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) place();
    QWidget::changeEvent(event);
}
