#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <stdexcept>

#include "engine/async/value_subject.h"
#include "engine/local_settings.h"

namespace engine {

// How a value is kept in the local settings. read() gives nothing for a
// stored form it cannot understand.
template <class T>
struct SettingsCodec {
    std::function<QVariant(const T&)> write;
    std::function<std::optional<T>(const QVariant&)> read;
};

namespace detail {

template <class T>
std::optional<T> readStored(const QVariant& stored) {
    if constexpr (std::is_same_v<T, QString>) {
        if (stored.canConvert<QString>()) return stored.toString();
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, bool>) {
        // INI files keep text: only a clear yes or no counts.
        if (stored.typeId() == QMetaType::Bool) return stored.toBool();
        const QString text = stored.toString();
        if (text == QLatin1String("true")) return true;
        if (text == QLatin1String("false")) return false;
        return std::nullopt;
    } else if constexpr (std::is_integral_v<T>) {
        bool ok = false;
        const qlonglong number = stored.toLongLong(&ok);
        if (!ok) return std::nullopt;
        return static_cast<T>(number);
    } else if constexpr (std::is_floating_point_v<T>) {
        bool ok = false;
        const double number = stored.toDouble(&ok);
        if (!ok) return std::nullopt;
        return static_cast<T>(number);
    } else {
        static_assert(sizeof(T) == 0, "give PersistedValue a SettingsCodec for this type");
    }
}

template <class T>
struct DefaultCodec {
    static SettingsCodec<T> make() {
        return {[](const T& v) { return QVariant::fromValue(v); },
                [](const QVariant& v) { return readStored<T>(v); }};
    }
};

// An absent value is kept as no key at all.
template <class T>
struct DefaultCodec<std::optional<T>> {
    static SettingsCodec<std::optional<T>> make() {
        return {[](const std::optional<T>& v) { return v ? QVariant::fromValue(*v) : QVariant(); },
                [](const QVariant& v) -> std::optional<std::optional<T>> {
                    if (!v.isValid()) return std::optional<T>();
                    auto value = readStored<T>(v);
                    if (!value) return std::nullopt;
                    return std::optional<T>(std::move(*value));
                }};
    }
};

}  // namespace detail

// A watchable value kept under one key of the local settings. It holds the
// seed at first and restores the stored value once, on the next loop turn;
// a stored value equal to the seed changes nothing. Every new value is stored
// at once. A failure to read or store arrives as an error on the stream and
// leaves the value as it was.
template <class T>
class PersistedValue {
public:
    PersistedValue(QString key, T seed, SettingsCodec<T> codec = detail::DefaultCodec<T>::make(),
                   LocalSettings* settings = nullptr)
        : core_(std::make_shared<Core>(
              Core{std::move(key), seed, ValueSubject<T>(seed), std::move(codec), settings})) {
        postToUiLoop([weak = std::weak_ptr(core_)] {
            if (auto core = weak.lock()) core->restore();
        });
    }

    const QString& key() const { return core_->key; }
    T value() const { return *core_->subject.value(); }
    Stream<T> stream() const { return core_->subject.stream(); }
    bool isRestored() const { return core_->restored; }

    void add(T value) {
        core_->restored = true;  // a value set now is newer than anything stored
        try {
            core_->storage().setValue(core_->key, core_->codec.write(value));
        } catch (...) {
            core_->subject.addError(std::current_exception());
            return;
        }
        core_->subject.add(std::move(value));
    }

private:
    struct Core {
        QString key;
        T seed;
        ValueSubject<T> subject;
        SettingsCodec<T> codec;
        LocalSettings* settings;
        bool restored = false;

        LocalSettings& storage() { return settings ? *settings : LocalSettings::instance(); }

        void restore() {
            if (restored) return;
            restored = true;
            QVariant stored;
            try {
                stored = storage().value(key);
            } catch (...) {
                subject.addError(std::current_exception());
                return;
            }
            if (!stored.isValid()) return;
            std::optional<T> value = codec.read(stored);
            if (!value) {
                subject.addError(std::make_exception_ptr(std::runtime_error(
                    QStringLiteral("The stored value of \"%1\" cannot be read").arg(key).toStdString())));
                return;
            }
            if (*value == seed) return;
            subject.add(std::move(*value));
        }
    };
    std::shared_ptr<Core> core_;
};

}  // namespace engine
