/*
 * Holds what the container transform needs to know and carries it through the router inside a
 * QVariant. The caller packs the arguments with toVariant, fromVariant takes them out again as a
 * copy, and copyWith makes the variant of them that a route keeps.
 */
#include "routing/page_forms/open_container_page_route_args.h"

#include "routing/page_forms/page_curves.h"

// Each corner is mixed on its own: from 8 to 0, u = 0.25 gives 6. u isn't clamped, so a value
// outside 0 to 1 goes past the ends.
CornerRadii CornerRadii::lerp(const CornerRadii& a, const CornerRadii& b, double u) {
    const auto mix = [u](double from, double to) { return from + (to - from) * u; };
    return {mix(a.topLeft, b.topLeft), mix(a.topRight, b.topRight), mix(a.bottomRight, b.bottomRight),
            mix(a.bottomLeft, b.bottomLeft)};
}

OpenContainerPageRouteArgs::OpenContainerPageRouteArgs(QPointer<QWidget> overrideKey, QColor closedColor,
                                                       QColor middleColor, double closedElevation,
                                                       CornerRadii closedShape,
                                                       std::chrono::milliseconds transitionDuration,
                                                       QVariantMap extra, QEasingCurve curve,
                                                       QEasingCurve reverseCurve)
    : overrideKey_(std::move(overrideKey)),
      curve_(std::move(curve)),
      reverseCurve_(std::move(reverseCurve)),
      closedColor_(closedColor),
      middleColor_(middleColor),
      closedElevation_(closedElevation),
      closedShape_(closedShape),
      transitionDuration_(transitionDuration),
      extra_(std::move(extra)) {}

QEasingCurve OpenContainerPageRouteArgs::defaultCurve() {
    return PageCurves::standardEasing();
}
QEasingCurve OpenContainerPageRouteArgs::defaultReverseCurve() {
    return PageCurves::standardEasingFlipped();
}

std::optional<OpenContainerPageRouteArgs> OpenContainerPageRouteArgs::fromVariant(const QVariant& extra) {
    // The type has no empty value, so it is read in place rather than converted.
    if (extra.metaType() != QMetaType::fromType<OpenContainerPageRouteArgs>()) return std::nullopt;
    // The cast relies on the exact type check above; an empty variant has already been turned away
    // there.
    return *static_cast<const OpenContainerPageRouteArgs*>(extra.constData());
}

// Leaves out the last two constructor parameters, and that is what brings the default curves in.
OpenContainerPageRouteArgs OpenContainerPageRouteArgs::copyWith(const QColor& middleColor) const {
    return OpenContainerPageRouteArgs(overrideKey_, closedColor_, middleColor, closedElevation_, closedShape_,
                                      transitionDuration_, extra_);
}
