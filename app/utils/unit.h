#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// A measuring unit of the catalogue. The name is a translation key.
struct Unit {
    QString name;
    QString symbol;

    static Unit fromMap(const QVariantMap& map);
    // A unit whose name and symbol are both the text (a group heading in menus).
    static Unit empty(const QString& text) { return {text, text}; }
    bool operator==(const Unit&) const = default;
};

// A named group of units of the catalogue.
struct SubUnit {
    QString name;
    QList<Unit> value;

    static SubUnit fromMap(const QVariantMap& map);
    bool operator==(const SubUnit&) const = default;
};
