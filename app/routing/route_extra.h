#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// The entry of a route's extra map, when it holds a value of that type.
template <class T>
std::optional<T> routeExtraEntry(const QVariantMap& extra, const QString& key) {
    const QVariant value = extra.value(key);
    if (value.metaType() != QMetaType::fromType<T>()) return std::nullopt;
    return value.value<T>();
}
