#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

// A page's slide-in drawer: the panel slides in from the page's start edge
// over a dimming barrier; a tap on the barrier, or on an entry, closes it.
class DrawerSlideIn : public QWidget {
    Q_OBJECT
public:
    // Covers the page and slides the panel in; the overlay owns the panel.
    DrawerSlideIn(QWidget* panel, QWidget* page);

    QWidget* panel() const { return panel_; }
    // Slides the panel out, then deletes the overlay.
    void dismiss();
    bool dismissing() const { return dismissing_; }
    // How far the panel has slid in: 0 to 1.
    qreal shown() const { return shown_; }

    // The slide-in drawer the widget lies in, or none.
    static DrawerSlideIn* around(QWidget* widget);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QWidget* panel_;
    QVariantAnimation slide_;
    qreal shown_ = 0;
    bool dismissing_ = false;
};
