/*
 * Creates the effect fully hidden and appends to the chain an animation of its "value" property,
 * which is found by that name.
 */
#include "shared/sized_effect_extensions.h"

#include <QAnimationGroup>
#include <QPropertyAnimation>

#include "shared/sized_effect.h"

SizedEffect* SizedEffectExtensions::sized(QAnimationGroup* chain, QWidget* widget,
                                          std::optional<Qt::Alignment> alignment,
                                          std::chrono::milliseconds duration, const QEasingCurve& curve) {
    // Has no parent yet, so the caller must place it in a layout or a widget to give it an owner.
    auto* effect = new SizedEffect(widget, alignment, 0.0);
    auto* step = new QPropertyAnimation(effect, "value", chain);
    step->setStartValue(0.0);
    step->setEndValue(1.0);
    step->setDuration(int(duration.count()));
    step->setEasingCurve(curve);
    chain->addAnimation(step);
    return effect;
}
