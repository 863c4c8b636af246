#pragma once

#include <QEasingCurve>
#include <chrono>
#include <optional>

class QAnimationGroup;
class QWidget;
class SizedEffect;

// The size effect as a step of an animation chain (a sequential or parallel
// animation group).
class SizedEffectExtensions {
public:
    static constexpr std::chrono::milliseconds defaultDuration{300};

    // Wraps the widget in a size effect that starts hidden (value 0) and adds
    // to the chain the step that reveals it (0 to 1). Place the effect where
    // the widget was to go; the chain owns the step.
    static SizedEffect* sized(QAnimationGroup* chain, QWidget* widget,
                              std::optional<Qt::Alignment> alignment = std::nullopt,
                              std::chrono::milliseconds duration = defaultDuration,
                              const QEasingCurve& curve = QEasingCurve::Linear);
};
