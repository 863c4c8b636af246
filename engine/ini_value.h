#pragma once

#include <QSettings>
#include <QVariant>

namespace engine {

// Whether an INI file already holds this value under the key, so a caller
// can leave the file alone: QSettings rewrites and syncs the whole file even
// for a value it already holds, and the program stores several values on
// every start. A bool or a number is kept as text, so it is compared as the
// text it reads back as; a value that does not compare is simply written.
inline bool iniHolds(const QSettings& settings, const QString& key, const QVariant& value) {
    if (!value.isValid() || !settings.contains(key)) return false;
    const QVariant stored = settings.value(key);
    if (stored.typeId() == value.typeId()) return stored == value;
    return stored.typeId() == QMetaType::QString && value.canConvert<QString>() &&
           stored.toString() == value.toString();
}

}  // namespace engine
