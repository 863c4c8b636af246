#pragma once

#include <QRectF>
#include <QWidget>
#include <stdexcept>

// Where a control lies relative to another, for overlays placed under it
// (drop-down lists of filter buttons and search fields).
class GetRect {
public:
    // The dynamic property, set to true, that marks a page stack as a
    // navigator; the router sets it on each of its stacks.
    static constexpr const char* kNavigatorProperty = "navigator";

    // The widget's rectangle in the ancestor's coordinates. The ancestor may
    // also be any other widget: the mapping then goes through the screen.
    // Throws std::invalid_argument when either is null.
    static QRectF raw(const QWidget* widget, const QWidget* ancestor) {
        if (!widget || !ancestor) throw std::invalid_argument("GetRect needs both widgets");
        // mapTo only walks up the parent chain.
        const bool encloses = ancestor == widget || ancestor->isAncestorOf(widget);
        const QPoint topLeft = encloses ? widget->mapTo(ancestor, QPoint(0, 0))
                                        : ancestor->mapFromGlobal(widget->mapToGlobal(QPoint(0, 0)));
        return QRectF(topLeft, QSizeF(widget->size()));
    }

    // raw() against the navigator enclosing the second widget: the nearest
    // widget from it upwards marked with kNavigatorProperty, else its window.
    // Throws std::invalid_argument when either is null.
    static QRectF fromContext(const QWidget* widget, const QWidget* second) {
        if (!widget || !second) throw std::invalid_argument("GetRect needs both widgets");
        return raw(widget, navigatorOf(second));
    }

private:
    static const QWidget* navigatorOf(const QWidget* widget) {
        const QWidget* w = widget;
        while (!w->isWindow() && !w->property(kNavigatorProperty).toBool()) w = w->parentWidget();
        return w;
    }
};
