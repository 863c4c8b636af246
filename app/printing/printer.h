#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

// The printing platform's description of a printer, as the settings keep the
// selected one.
struct Printer {
    // The platform's identifier (the print queue's name).
    QString url;
    QString name;
    std::optional<QString> model;
    std::optional<QString> location;
    std::optional<QString> comment;
    bool isDefault = false;
    bool isAvailable = true;

    // The stored entries, in the stored order.
    QList<std::pair<QString, QVariant>> toMap() const;
    // Compact JSON of toMap().
    QString toJson() const;
    // Reads the stored JSON text; a missing name is the url, a missing flag its
    // default. Throws std::invalid_argument for text that is no JSON object or
    // lacks "url".
    static Printer fromJson(const QString& text);

    bool operator==(const Printer&) const = default;
};
