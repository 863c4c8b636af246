#pragma once

#include <QString>
#include <QVariant>

namespace engine {

// The current user's registry hive, kept as an INI file. Key paths use "\" as
// on Windows ("Software\Classes\tavok"); a value is named inside its key.
class UserRegistry {
public:
    explicit UserRegistry(QString path = defaultPath());

    QString path() const { return path_; }
    // An invalid QVariant when the key or the value is missing.
    QVariant value(const QString& keyPath, const QString& name) const;
    bool setValue(const QString& keyPath, const QString& name, const QVariant& value);
    bool remove(const QString& keyPath, const QString& name);

    static QString defaultPath();

private:
    QString path_;
};

}  // namespace engine
