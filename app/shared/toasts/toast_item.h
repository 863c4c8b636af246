#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <memory>

#include "shared/toasts/toastification_type.h"

// What closed, or asked to close, an open toast.
enum class ToastEvent { closeButtonTap, autoCompleteCompleted, dismissed };

// One toast from the moment it is shown until it has left the screen. The
// card on screen reports what happens to it here; whoever showed it decides
// what follows. A toast that could not be shown starts closed.
class ToastItem : public QObject {
    Q_OBJECT
public:
    enum class State { open, closing, closed };

    ToastItem(QString id, ToastificationType kind, State state = State::open);

    const QString& id() const { return id_; }
    ToastificationType kind() const { return kind_; }
    State state() const { return state_; }
    bool isOpen() const { return state_ == State::open; }

    // Starts the leaving animation; nothing once it has begun.
    void close();
    // The toast has left the screen (its card is gone).
    void markClosed();
    // Only an open toast reports: a second tap on a leaving toast is no news.
    void report(ToastEvent event);

signals:
    void happened(ToastEvent event);
    // The leaving begins.
    void closing();
    void closed();

private:
    QString id_;
    ToastificationType kind_;
    State state_;
};

// The handle callers keep of a shown toast; copies name the same toast.
class MyToastItem {
public:
    explicit MyToastItem(std::shared_ptr<ToastItem> item);

    ToastItem* get() const { return item_.get(); }
    ToastItem* operator->() const { return item_.get(); }
    const std::shared_ptr<ToastItem>& shared() const { return item_; }

    // Closes the toast with its leaving animation; completes one second later.
    QCoro::Task<> dismiss() const;

    bool operator==(const MyToastItem& other) const { return item_ == other.item_; }

private:
    std::shared_ptr<ToastItem> item_;
};
