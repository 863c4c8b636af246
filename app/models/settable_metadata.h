#pragma once

#include <QMap>
#include <QString>
#include <optional>

// The metadata an upload is stored with.
struct SettableMetadata {
    std::optional<QString> contentType;
    QMap<QString, QString> customMetadata;
    bool operator==(const SettableMetadata&) const = default;
};
