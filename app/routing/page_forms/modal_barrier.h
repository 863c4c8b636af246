#pragma once

#include <QColor>
#include <QWidget>

#include "routing/router_state.h"

// The tinted layer between a dialog or sheet and the pages beneath it: it
// fades in with the route and keeps clicks from the pages beneath. When
// dismissible, a click on it (press and release both on it) asks to close.
class ModalBarrier : public QWidget {
    Q_OBJECT
public:
    // The label names the barrier to assistive tools.
    ModalBarrier(QColor color, bool dismissible, const QString& label, QWidget* parent);
    ~ModalBarrier() override;

    // "/" and the page's own segment, the last one of its route's path: how
    // a page's barrier is named.
    static QString labelFor(const RouterState& state);

    // 0 (clear) to 1 (the full colour).
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }
    const QColor& color() const { return color_; }
    // Closing routes keep their barrier but no longer answer clicks.
    void setDismissible(bool dismissible) { dismissible_ = dismissible; }

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor color_;
    bool dismissible_;
    double opacity_ = 1.0;
    bool pressed_ = false;
};

// Says whenever a barrier shows, hides or goes, app-wide: what floats over
// the pages (the home shell's scan button) gives way to a dialog's barrier.
class ModalBarrierWatch : public QObject {
    Q_OBJECT
public:
    static ModalBarrierWatch& instance();

signals:
    void changed();
};
