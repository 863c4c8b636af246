#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QMetaType>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <chrono>
#include <optional>

// The radius of each corner of a container's outline.
struct CornerRadii {
    double topLeft = 0.0;
    double topRight = 0.0;
    double bottomRight = 0.0;
    double bottomLeft = 0.0;

    static CornerRadii all(double radius) { return {radius, radius, radius, radius}; }
    // From a to b by u (0 gives a, 1 gives b).
    static CornerRadii lerp(const CornerRadii& a, const CornerRadii& b, double u);
    bool operator==(const CornerRadii&) const = default;
};

// How a page grows out of the control that opened it: handed to the router
// as the navigation's extra value. Immutable.
//
// The source control is held by pointer: the route reads its on-screen
// rectangle straight from it when it opens and again when it closes, so the
// page shrinks back to wherever the control stands then. A control deleted
// meanwhile leaves a null pointer, and the route keeps the rectangle it had.
class OpenContainerPageRouteArgs {
public:
    enum class TransitionType { fade };

    OpenContainerPageRouteArgs(QPointer<QWidget> overrideKey, QColor closedColor, QColor middleColor,
                               double closedElevation, CornerRadii closedShape,
                               std::chrono::milliseconds transitionDuration, QVariantMap extra,
                               QEasingCurve curve = defaultCurve(),
                               QEasingCurve reverseCurve = defaultReverseCurve());

    static QEasingCurve defaultCurve();
    static QEasingCurve defaultReverseCurve();

    // The arguments an extra value holds; none for an absent value or a value of another kind.
    static std::optional<OpenContainerPageRouteArgs> fromVariant(const QVariant& extra);
    QVariant toVariant() const { return QVariant::fromValue(*this); }

    // The same source, closed colour, elevation, shape, time and extra, the
    // given middle colour, and the default curves (the curves given are not kept).
    OpenContainerPageRouteArgs copyWith(const QColor& middleColor) const;

    const QPointer<QWidget>& overrideKey() const { return overrideKey_; }
    const QEasingCurve& curve() const { return curve_; }
    const QEasingCurve& reverseCurve() const { return reverseCurve_; }
    const QColor& closedColor() const { return closedColor_; }
    QColor openColor() const { return Qt::white; }
    // Carried along; nothing paints it.
    const QColor& middleColor() const { return middleColor_; }
    double closedElevation() const { return closedElevation_; }
    double openElevation() const { return 4.0; }
    const CornerRadii& closedShape() const { return closedShape_; }
    CornerRadii openShape() const { return {}; }
    std::chrono::milliseconds transitionDuration() const { return transitionDuration_; }
    TransitionType transitionType() const { return TransitionType::fade; }
    bool useRootNavigator() const { return true; }
    const QVariantMap& extra() const { return extra_; }

    bool operator==(const OpenContainerPageRouteArgs&) const = default;

private:
    QPointer<QWidget> overrideKey_;
    QEasingCurve curve_;
    QEasingCurve reverseCurve_;
    QColor closedColor_;
    QColor middleColor_;
    double closedElevation_;
    CornerRadii closedShape_;
    std::chrono::milliseconds transitionDuration_;
    QVariantMap extra_;
};

Q_DECLARE_METATYPE(OpenContainerPageRouteArgs)
