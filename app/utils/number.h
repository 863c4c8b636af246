#pragma once

#include <QtGlobal>
#include <concepts>
#include <variant>

// Integers other than bool, which is no amount.
template <class T>
concept NumberInteger = std::integral<T> && !std::same_as<T, bool>;

// A number as the documents hold it: an integer or a decimal, never mixed up.
class Number {
public:
    template <NumberInteger T>
    Number(T value) : value_(static_cast<qlonglong>(value)) {}
    template <std::floating_point T>
    Number(T value) : value_(static_cast<double>(value)) {}

    bool isInteger() const { return std::holds_alternative<qlonglong>(value_); }
    qlonglong integer() const { return std::get<qlonglong>(value_); }
    double decimal() const { return std::get<double>(value_); }
    double toDouble() const { return isInteger() ? static_cast<double>(integer()) : decimal(); }

    // Equal only when the kind and the value are the same (12 is not 12.0).
    bool operator==(const Number&) const = default;

private:
    std::variant<qlonglong, double> value_;
};
