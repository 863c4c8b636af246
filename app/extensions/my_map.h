#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <type_traits>
#include <utility>

// Functions on document maps.
class MyMap {
public:
    // The entries as (key, value) pairs, in map order.
    static QList<std::pair<QString, QVariant>> tuple(const QVariantMap& map);
    // Compact JSON text. Reals keep their decimal point ("1.0") so integers and
    // reals stay apart; a value JSON cannot hold throws std::invalid_argument.
    static QString string(const QVariantMap& map);
    // The same, indented by two blanks.
    static QString prittyString(const QVariantMap& map);
};

// Functions on sequences of map entries.
class MyMapEntryIterable {
public:
    // Each entry (anything with first and second) as a pair, in order.
    template <class Entries>
    static auto tuple(const Entries& entries) {
        using Entry = std::decay_t<decltype(*std::begin(entries))>;
        using Key = std::decay_t<decltype(std::declval<Entry>().first)>;
        using Value = std::decay_t<decltype(std::declval<Entry>().second)>;
        QList<std::pair<Key, Value>> pairs;
        for (const auto& entry : entries) pairs.append({entry.first, entry.second});
        return pairs;
    }
    // Compact JSON text of the entries as MyMap::string writes a map, in the
    // entries' own order (for stored forms whose order is fixed).
    static QString string(const QList<std::pair<QString, QVariant>>& entries);
};
