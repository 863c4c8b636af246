/*
 * Draws a two-pixel progress bar and fades it through an opacity effect. setPercent stores the
 * value, asks for a repaint and starts a fade only when the wanted opacity changes; painting reads
 * just the stored percent, so the fill jumps while the opacity glides.
 */
#include "shared/line_progress_indicator.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <algorithm>

#include "widgets/theme_service.h"

LineProgressIndicator::LineProgressIndicator(QWidget* parent)
    : QWidget(parent), effect_(new QGraphicsOpacityEffect(this)), fade_(effect_, "opacity") {
    setFixedHeight(2);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    effect_->setOpacity(0);
    setGraphicsEffect(effect_);
    fade_.setDuration(kFadeMs);
}

void LineProgressIndicator::setPercent(int percent) {
    percent_ = std::clamp(percent, 0, 100);
    update();
    const qreal target = percent_ == 0 || percent_ == 100 ? 0.0 : 1.0;
    // Already there, or on the way there.
    const bool fading = fade_.state() == QAbstractAnimation::Running;
    // During a fade the end value counts, not the opacity of the moment, so going from 10 to 20
    // percent does not restart the fade in.
    if (fading ? fade_.endValue().toReal() == target : effect_->opacity() == target) return;
    fade_.stop();
    // Starts from the present opacity, so a load that ends at 0.4 fades from 0.4 to 0 without a
    // jump.
    fade_.setStartValue(effect_->opacity());
    fade_.setEndValue(target);
    fade_.start();
}

qreal LineProgressIndicator::opacity() const {
    return effect_->opacity();
}

void LineProgressIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor primary = ThemeService::baseTheme().colors.primary;
    QColor track = primary;
    track.setAlphaF(0.24);
    painter.fillRect(rect(), track);
    // Whole pixels, rounded down: 33 percent of a width of 150 fills 49.
    const int filled = width() * percent_ / 100;
    // The bar grows from the start of the line: the right under Arabic.
    const QRect bar = layoutDirection() == Qt::RightToLeft ? QRect(width() - filled, 0, filled, height())
                                                           : QRect(0, 0, filled, height());
    painter.fillRect(bar, primary);
}
