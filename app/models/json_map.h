#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// A model's document form with its keys in the order the model writes them.
// The database keeps maps by key, so toMap() is what is stored; the order is
// for people reading the form and for the tests that hold it.
class JsonMap {
public:
    JsonMap() = default;
    JsonMap(std::initializer_list<QPair<QString, QVariant>> entries) {
        for (const auto& [key, value] : entries) insert(key, value);
    }

    // A key written again keeps its place and takes the new value.
    void insert(const QString& key, const QVariant& value) {
        for (auto& entry : entries_)
            if (entry.first == key) {
                entry.second = value;
                return;
            }
        entries_.append({key, value});
    }
    // An explicit null, as the database stores it.
    void insertNull(const QString& key) { insert(key, QVariant::fromValue(nullptr)); }

    QStringList keys() const {
        QStringList result;
        for (const auto& entry : entries_) result << entry.first;
        return result;
    }
    QVariant value(const QString& key) const {
        for (const auto& entry : entries_)
            if (entry.first == key) return entry.second;
        return {};
    }
    bool contains(const QString& key) const { return keys().contains(key); }
    QVariantMap toMap() const {
        QVariantMap map;
        for (const auto& [key, value] : entries_) map.insert(key, value);
        return map;
    }
    bool operator==(const JsonMap&) const = default;

private:
    QList<QPair<QString, QVariant>> entries_;
};
