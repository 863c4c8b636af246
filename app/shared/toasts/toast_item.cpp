#include "shared/toasts/toast_item.h"

#include <qcoro/qcorotimer.h>
#include <chrono>

ToastItem::ToastItem(QString id, ToastificationType kind, State state)
    : id_(std::move(id)), kind_(kind), state_(state) {}

void ToastItem::close() {
    if (state_ != State::open) return;
    state_ = State::closing;
    emit closing();
}

void ToastItem::markClosed() {
    if (state_ == State::closed) return;
    if (state_ == State::open) close();
    state_ = State::closed;
    emit closed();
}

void ToastItem::report(ToastEvent event) {
    if (state_ == State::open) emit happened(event);
}

MyToastItem::MyToastItem(std::shared_ptr<ToastItem> item) : item_(std::move(item)) {
    Q_ASSERT(item_);
}

QCoro::Task<> MyToastItem::dismiss() const {
    using namespace std::chrono_literals;
    // Held here so the toast outlives the wait even if the caller lets go.
    const std::shared_ptr<ToastItem> item = item_;
    item->close();
    // The leaving animation, then a pause before the id may be used again.
    auto leaving = QCoro::sleepFor(500ms);
    co_await std::move(leaving);
    auto settling = QCoro::sleepFor(500ms);
    co_await std::move(settling);
}
