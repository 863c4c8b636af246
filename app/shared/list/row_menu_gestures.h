#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <functional>

class QAbstractItemView;

// The pointer gestures that open a row's menu besides the right click the
// row delegate already takes: a double click, and a press held still for
// half a second (the click that ends a held press opens nothing). Install
// after the row delegate: the latest filter hears events first.
class RowMenuGestures : public QObject {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;

    RowMenuGestures(QAbstractItemView* view, std::function<void(int row, const QPoint& globalPos)> onMenu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void longPressed();

    // The view while it is one: a view being destroyed still sends events
    // from its viewport once only its QWidget part is left.
    QAbstractItemView* view() const;

    QPointer<QObject> view_;
    QPointer<QWidget> viewport_;
    std::function<void(int row, const QPoint& globalPos)> onMenu_;
    QTimer hold_;
    QPoint pressedAt_;
    int pressedRow_ = -1;
    bool swallowRelease_ = false;
};
