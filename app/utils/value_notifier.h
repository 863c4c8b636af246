#pragma once

#include <QMap>
#include <functional>
#include <memory>
#include <optional>

// An observable value: listeners hear of every change. Copies share the value
// and the listeners.
template <class T>
class ValueNotifier {
public:
    using ListenerId = int;

    explicit ValueNotifier(T value) : core_(std::make_shared<Core>(std::move(value))) {}

    const T& value() const { return core_->value; }
    // Listeners are told only when the value differs from the current one.
    void setValue(T value) {
        if (value == core_->value) return;
        core_->value = std::move(value);
        // A listener may remove others while being told; those removed are not told.
        const QList<ListenerId> ids = core_->listeners.keys();
        for (const ListenerId id : ids)
            if (auto it = core_->listeners.constFind(id); it != core_->listeners.cend()) (*it)();
    }

    ListenerId addListener(std::function<void()> listener) {
        const ListenerId id = core_->nextId++;
        core_->listeners.insert(id, std::move(listener));
        return id;
    }
    void removeListener(ListenerId id) { core_->listeners.remove(id); }
    qsizetype listenerCount() const { return core_->listeners.size(); }

    // A reference that does not keep the notifier alive.
    class Weak {
    public:
        std::optional<ValueNotifier> lock() const {
            auto core = core_.lock();
            return core ? std::optional<ValueNotifier>(ValueNotifier(std::move(core))) : std::nullopt;
        }

    private:
        friend class ValueNotifier;
        explicit Weak(std::weak_ptr<typename ValueNotifier::Core> core) : core_(std::move(core)) {}
        std::weak_ptr<typename ValueNotifier::Core> core_;
    };
    Weak weak() const { return Weak(core_); }

private:
    struct Core {
        explicit Core(T initial) : value(std::move(initial)) {}
        T value;
        QMap<ListenerId, std::function<void()>> listeners;
        ListenerId nextId = 0;
    };
    explicit ValueNotifier(std::shared_ptr<Core> core) : core_(std::move(core)) {}

    std::shared_ptr<Core> core_;
};
