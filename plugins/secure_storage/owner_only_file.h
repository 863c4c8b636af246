#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace plugins {

// Secrets in a JSON file that only its owner can read (folder 0700, file
// 0600), replaced atomically on each change. It stands in when the desktop
// has no key store. Failures throw std::runtime_error naming the file, never a value.
class OwnerOnlyFile {
public:
    explicit OwnerOnlyFile(QString path);

    std::optional<QString> read(const QString& key) const;
    void write(const QString& key, const QString& value);
    void remove(const QString& key);

    const QString& path() const { return path_; }

private:
    QJsonObject load() const;
    void save(const QJsonObject& values);

    QString path_;
};

}  // namespace plugins
