#pragma once

#include <QTimer>
#include <QToolButton>

#include "models/client_order_by.h"

class QMenu;

// Chooses how a client list is ordered: a filter icon, turned over while the
// direction is descending, whose menu lists the four orders with the current
// one marked "📉" or "📈". Picking the current order flips the direction;
// picking another makes it the app-wide order and keeps the direction. A
// double click (and, where the list asks for it, a long press) flips the
// direction. The direction belongs to this button alone (ascending at first)
// and is not kept across runs.
class ClientOrderButton : public QToolButton {
    Q_OBJECT
public:
    explicit ClientOrderButton(QWidget* parent = nullptr);

    bool descending() const { return descending_; }
    QMenu* orderMenu() const { return menu_; }

    // What a pick in the menu does.
    void choose(ClientOrderBy order);
    void flip();
    // Opens the menu under the button.
    void openMenu();

    // A press held this long flips the direction too, where the list asks for it.
    static constexpr int kLongPressMs = 500;
    void setFlipOnLongPress(bool on) { flipOnLongPress_ = on; }

    // "📉" when descending, "📈" otherwise.
    static QString directionEmoji(bool descending);

signals:
    // After each change of order or direction: the owner starts its list again.
    void changed();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fillMenu();
    void applyIcon();

    bool descending_ = false;
    QMenu* menu_;
    // A single click opens the menu once no second click followed it.
    QTimer menuDelay_;
    bool flipOnLongPress_ = false;
    QTimer longPress_;
    // The click that ends a long press opens no menu.
    bool longPressed_ = false;
};
