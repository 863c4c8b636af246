#pragma once

#include <QPointer>
#include <QWidget>

#include "engine/async/subscription.h"

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QTimer;
class WindowButton;

// The area that moves the window: a press starts dragging it, a double click
// maximises or restores it.
class TitleBarDragArea : public QWidget {
    Q_OBJECT
public:
    explicit TitleBarDragArea(QWidget* child, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The app's own title bar over the frameless window: the drag area with the
// app's name, shown while the drawer is collapsed, and the minimise,
// maximise or restore, and close buttons at the end.
class TitleBar : public QWidget {
    Q_OBJECT
public:
    explicit TitleBar(QWidget* parent = nullptr);

    QLabel* title() const { return title_; }
    WindowButton* minimizeButton() const { return minimize_; }
    WindowButton* maximizeButton() const { return maximize_; }
    WindowButton* closeButton() const { return close_; }
    // The title's opacity: 1 while the drawer is collapsed.
    qreal titleOpacity() const;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyTheme();
    void showTitle(bool shown);
    void followWindowState();

    QLabel* title_;
    QGraphicsOpacityEffect* titleOpacity_;
    QPropertyAnimation* titleFade_;
    QTimer* titleDelay_;
    WindowButton* minimize_;
    WindowButton* maximize_;
    WindowButton* close_;
    QPointer<QWidget> watchedWindow_;
    engine::Subscription drawerStatus_;
};
