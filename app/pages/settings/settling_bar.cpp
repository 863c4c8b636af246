/*
 * Runs an indeterminate progress bar whose opacity effect is animated up when a wait starts and
 * down when it ends. At rest the bar is transparent, not hidden, so it keeps its 4 pixels in the
 * layout.
 */
#include "pages/settings/settling_bar.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>

#include "widgets/theme_service.h"

SettlingBar::SettlingBar(QWidget* parent)
    : QProgressBar(parent), effect_(new QGraphicsOpacityEffect(this)), fade_(effect_, "opacity") {
    setObjectName(QStringLiteral("settlingBar"));
    // No range: the bar runs without a figure.
    setRange(0, 0);
    setTextVisible(false);
    setFixedHeight(4);
    effect_->setOpacity(0.0);
    setGraphicsEffect(effect_);
    fade_.setDuration(kFadeMs);
    applyTheme();
}

void SettlingBar::setWaiting(bool waiting) {
    if (waiting == waiting_) return;
    waiting_ = waiting;
    // A fade cut short goes on from the opacity it reached: stopped at 0.4, it runs from 0.4 to 0
    // without a jump.
    fade_.stop();
    fade_.setStartValue(effect_->opacity());
    fade_.setEndValue(waiting ? 1.0 : 0.0);
    fade_.start();
}

qreal SettlingBar::opacity() const {
    return effect_->opacity();
}

void SettlingBar::changeEvent(QEvent* event) {
    QProgressBar::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyTheme();
}

void SettlingBar::applyTheme() {
    // HexArgb below carries the track's alpha into the sheet; a plain name() would drop it.
    const QColor primary = ThemeService::baseTheme().colors.primary;
    QColor track = primary;
    track.setAlphaF(0.24);
    const QString sheet = QStringLiteral(
                              "QProgressBar { border: none; border-radius: 0px; background: %1; }"
                              "QProgressBar::chunk { background: %2; }")
                              .arg(track.name(QColor::HexArgb), primary.name());
    // A new sheet changes the palette again: set it only when it differs.
    if (styleSheet() != sheet) setStyleSheet(sheet);
}
