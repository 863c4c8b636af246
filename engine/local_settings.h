#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>

namespace engine {

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program's local key-value settings. Reads and writes throw SettingsError
// when the store cannot be read or written.
class LocalSettings {
public:
    virtual ~LocalSettings() = default;

    // An invalid QVariant when the key is not stored.
    virtual QVariant value(const QString& key) const = 0;
    // An invalid QVariant removes the key.
    virtual void setValue(const QString& key, const QVariant& value) = 0;

    // The settings of the program, an INI file in the user's configuration
    // folder unless another store was installed (tests do).
    static LocalSettings& instance();
    static void setInstance(std::shared_ptr<LocalSettings> settings);
    static QString defaultPath();
};

class IniSettings : public LocalSettings {
public:
    explicit IniSettings(QString path);

    QString path() const { return path_; }
    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;

private:
    QString path_;
};

}  // namespace engine
