#pragma once

#include <QMargins>
#include <QSize>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>
#include <stdexcept>

#include "shared/shimmer_overlay.h"

// One-line wrappers that put a control into a standard layout element. Each
// returns a new parentless wrapper holding the control in a layout without
// margins (the caller places it as it would the control); a null control
// throws std::invalid_argument.
class MWidget {
public:
    static constexpr QSize kSquare{100, 100};

    static QWidget* center(QWidget* widget) { return wrap(widget, Qt::AlignCenter); }

    // Takes the free space of a row or column in both directions, shared
    // with other expanding elements in proportion to flex (0 to 255).
    static QWidget* expanded(QWidget* widget, int flex = 1) {
        QWidget* wrapper = wrap(widget);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        policy.setHorizontalStretch(flex);
        policy.setVerticalStretch(flex);
        wrapper->setSizePolicy(policy);
        return wrapper;
    }

    // The key becomes the wrapper's object name.
    static QWidget* padding(QWidget* widget, const QMargins& insets, const QString& key = {}) {
        QWidget* wrapper = wrap(widget);
        wrapper->layout()->setContentsMargins(insets);
        wrapper->setObjectName(key);
        return wrapper;
    }

    // Enabled, the control's area shows a loading placeholder while the
    // control keeps its place; disabled, the control itself comes back.
    static QWidget* shimmer(QWidget* widget, bool enabled) {
        if (!enabled) return widget;
        QWidget* wrapper = wrap(widget);
        new ShimmerOverlay(wrapper);
        return wrapper;
    }

    // Desktop windows have no system insets (notches, status or gesture
    // bars) to keep clear of, so the wrapper adds no margins.
    static QWidget* safeArea(QWidget* widget) { return wrap(widget); }

    static QWidget* sizedBoxSize(QWidget* widget, const QSize& size) {
        QWidget* wrapper = wrap(widget);
        wrapper->setFixedSize(size);
        return wrapper;
    }

    // At the bottom centre.
    static QWidget* align(QWidget* widget) { return wrap(widget, Qt::AlignBottom | Qt::AlignHCenter); }

    static QWidget* sizedBoxSquare(QWidget* widget) { return sizedBoxSize(widget, kSquare); }

private:
    static QWidget* wrap(QWidget* widget, Qt::Alignment alignment = {}) {
        if (!widget) throw std::invalid_argument("a wrapper needs a widget to hold");
        auto* wrapper = new QWidget;
        auto* layout = new QVBoxLayout(wrapper);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(widget, 0, alignment);
        return wrapper;
    }
};
