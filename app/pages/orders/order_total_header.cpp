/*
 * Draws a bar whose height, shadow and label visibility all follow one number, the shrink given to
 * setShrink. It starts with no height and its shadow off, so it takes no room until that first
 * call. Colours and font come from the theme, at construction and again on each palette change.
 */
#include "pages/orders/order_total_header.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "shared/text/fitting_label.h"
#include "widgets/theme_service.h"

OrderTotalHeader::OrderTotalHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("orderTotalHeader"));
    setAutoFillBackground(true);
    setFixedHeight(0);
    total_ = new FittingLabel(this);
    total_->setObjectName(QStringLiteral("orderStickyTotal"));
    total_->setTextFormat(Qt::PlainText);
    total_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->addWidget(total_);
    // The shadow falls on the content scrolling under the bar.
    shadow_ = new QGraphicsDropShadowEffect(this);
    shadow_->setColor(QColor(0, 0, 0, 90));
    shadow_->setEnabled(false);
    setGraphicsEffect(shadow_);
    applyLook();
}

// At a shrink of 0.5 the bar is 28 high with an elevation of 2.5, so the shadow blurs by 5 and
// falls 1.25 down. Clamping first keeps an overshooting scroll from asking for a negative height.
void OrderTotalHeader::setShrink(double shrink) {
    shrink = std::clamp(shrink, 0.0, 1.0);
    setFixedHeight(qRound(kHeight * shrink));
    elevation_ = kElevation * shrink;
    shadow_->setEnabled(elevation_ > 0);
    shadow_->setBlurRadius(2 * elevation_);
    shadow_->setOffset(0, elevation_ / 2);
    // The total shows once there is room for its line.
    total_->setVisible(height() >= total_->sizeHint().height());
}

void OrderTotalHeader::setTotal(const QString& total) {
    total_->setText(total);
}

void OrderTotalHeader::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // applyLook sets the palette and so can raise this event again; the nested pass sets an equal
    // palette, which Qt ignores, and the recursion ends there.
    if (event->type() == QEvent::PaletteChange) applyLook();
}

void OrderTotalHeader::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme.colors.background);
    setPalette(palette);
    // The app bar's total, in the same look.
    QFont font = theme.textStyle(TextStyleRole::displayMedium).font;
    font.setBold(true);
    total_->setFont(font);
    total_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(theme.colors.primary.name()));
}
