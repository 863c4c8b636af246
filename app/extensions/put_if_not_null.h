#pragma once

#include <QVariant>
#include <optional>
#include <type_traits>

// Uses an optional value only when it is present; the model readers read
// their optional keys with it. Without a fallback an absent value gives
// absent; with one it gives the fallback's result. The function is called
// only for a present value, the fallback only for an absent one.
template <class T, class F>
auto putIFNotNull(const std::optional<T>& value, F apply)
    -> std::optional<std::invoke_result_t<F&, const T&>> {
    if (!value) return std::nullopt;
    return apply(*value);
}

template <class T, class F, class Fallback>
auto putIFNotNull(const std::optional<T>& value, F apply, Fallback fallback)
    -> std::invoke_result_t<F&, const T&> {
    return value ? apply(*value) : fallback();
}

// A document value is absent when it is missing (invalid) or null.
inline std::optional<QVariant> presentValue(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    return value;
}

template <class F>
auto putIFNotNull(const QVariant& value, F apply) {
    return putIFNotNull(presentValue(value), std::move(apply));
}

template <class F, class Fallback>
auto putIFNotNull(const QVariant& value, F apply, Fallback fallback) {
    return putIFNotNull(presentValue(value), std::move(apply), std::move(fallback));
}
