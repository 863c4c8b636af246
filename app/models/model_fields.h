#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// Small rules the models share when they write fields and copy themselves.
namespace fields {

// An absent text is written as an explicit null.
inline QVariant orNull(const std::optional<QString>& text) {
    return text ? QVariant(*text) : QVariant::fromValue(nullptr);
}

// copyWith: a given value replaces the field; an absent one keeps it.
template <class T>
void replace(T& field, const std::optional<T>& value) {
    if (value) field = *value;
}
template <class T>
void replace(std::optional<T>& field, const std::optional<T>& value) {
    if (value) field = value;
}

}  // namespace fields
