#pragma once

#include <memory>
#include <optional>
#include <utility>

// An optional value kept on the heap and shared between copies until one of
// them changes it. A record that holds several large, rarely set records
// (addresses, a loaded client or store) then costs a pointer for each one it
// does not hold, and copies of it share the ones it does: lists of thousands
// of such records stay small.
template <class T>
class SharedOptional {
public:
    SharedOptional() = default;
    SharedOptional(std::nullopt_t) {}
    SharedOptional(T value) : value_(std::make_shared<T>(std::move(value))) {}
    SharedOptional(const std::optional<T>& value) {
        if (value) value_ = std::make_shared<T>(*value);
    }
    SharedOptional(std::optional<T>&& value) {
        if (value) value_ = std::make_shared<T>(std::move(*value));
    }

    bool has_value() const { return value_ != nullptr; }
    explicit operator bool() const { return has_value(); }

    const T& operator*() const { return *value_; }
    const T* operator->() const { return value_.get(); }
    // Changing the value first gives this copy a value of its own.
    T& operator*() { return *detached(); }
    T* operator->() { return detached(); }

    const T& value() const {
        if (!value_) throw std::bad_optional_access();
        return *value_;
    }
    template <class U>
    T value_or(U&& fallback) const {
        return value_ ? *value_ : static_cast<T>(std::forward<U>(fallback));
    }

    void reset() { value_.reset(); }
    template <class... Args>
    T& emplace(Args&&... args) {
        value_ = std::make_shared<T>(std::forward<Args>(args)...);
        return *value_;
    }

    std::optional<T> toOptional() const { return value_ ? std::optional<T>(*value_) : std::nullopt; }
    operator std::optional<T>() const { return toOptional(); }

    friend bool operator==(const SharedOptional& a, const SharedOptional& b) {
        if (a.value_ == b.value_) return true;
        return a.value_ && b.value_ && *a.value_ == *b.value_;
    }
    friend bool operator==(const SharedOptional& a, const std::optional<T>& b) {
        return a.has_value() == b.has_value() && (!b || *a.value_ == *b);
    }
    friend bool operator==(const SharedOptional& a, std::nullopt_t) { return !a.has_value(); }

private:
    T* detached() {
        if (value_ && value_.use_count() > 1) value_ = std::make_shared<T>(*value_);
        return value_.get();
    }

    std::shared_ptr<T> value_;
};
