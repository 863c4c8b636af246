/*
 * Maps an animation value onto 0..1 within a fixed stretch, then returns it as an opacity or uses
 * it to blend two colours.
 */
#include "routing/page_forms/open_container_sequences.h"

#include <algorithm>

namespace {

// Where t stands within the stretch [from, to]: 0 before it, 1 after it.
double openContainerStretch(double t, double from, double to) {
    // For t = 0.3 in [0.2, 0.4] this gives 0.5. The two ends must differ, since their distance is
    // the divisor.
    return std::clamp((t - from) / (to - from), 0.0, 1.0);
}

QColor openContainerMix(const QColor& a, const QColor& b, double k) {
    const auto mix = [k](double x, double y) { return x + (y - x) * k; };
    return QColor::fromRgbF(
        static_cast<float>(mix(a.redF(), b.redF())), static_cast<float>(mix(a.greenF(), b.greenF())),
        static_cast<float>(mix(a.blueF(), b.blueF())), static_cast<float>(mix(a.alphaF(), b.alphaF())));
}

}  // namespace

namespace OpenContainerSequences {

QColor containerColor(const QColor& closed, const QColor& open, double t) {
    return openContainerMix(closed, open, openContainerStretch(t, 0.2, 0.4));
}

double contentOpacity(double t) {
    return openContainerStretch(t, 0.2, 0.4);
}

QColor scrimColor(double u) {
    // Both ends are black, so only the alpha moves: at u = 0.1 it is half of kScrimAlpha, 69.
    return openContainerMix(QColor(0, 0, 0, 0), QColor(0, 0, 0, kScrimAlpha),
                            openContainerStretch(u, 0.0, 0.2));
}

}  // namespace OpenContainerSequences
