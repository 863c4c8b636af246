#pragma once

#include <QDebug>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "engine/async/ui_loop.h"
#include "engine/async/value_subject.h"
#include "engine/local_settings.h"

// A watchable printing setting kept under one key of the local settings. It
// may start without a value. It reads its key once, on the next loop turn,
// and takes the stored value when it can be read and differs from the
// initial one; a stored text it cannot read is reported to the debug output
// and changes nothing. A value written here becomes current even when it has
// no stored form: the subject then reports the error first and the key keeps
// what it held.
template <class T>
class SettingSubject {
public:
    struct Codec {
        // The stored form; an invalid QVariant removes the key. Throws when
        // the value has none.
        std::function<QVariant(const T&)> write;
        // Throws when the stored form cannot be read.
        std::function<T(const QVariant&)> read;
    };

    SettingSubject(QString key, std::optional<T> initial, Codec codec)
        : core_(std::make_shared<Core>(Core{
              std::move(key), initial,
              initial ? engine::ValueSubject<T>(*initial) : engine::ValueSubject<T>(), std::move(codec)})) {
        engine::postToUiLoop([weak = std::weak_ptr(core_)] {
            if (auto core = weak.lock()) core->restore();
        });
    }

    const QString& key() const { return core_->key; }
    std::optional<T> value() const { return core_->subject.value(); }
    bool hasValue() const { return core_->subject.hasValue(); }
    engine::Stream<T> stream() const { return core_->subject.stream(); }

    void add(T value) {
        Core& core = *core_;
        core.settled = true;  // newer than anything stored
        try {
            engine::LocalSettings::instance().setValue(core.key, core.codec.write(value));
        } catch (...) {
            core.subject.addError(std::current_exception());
        }
        core.subject.add(std::move(value));
    }

private:
    struct Core {
        QString key;
        std::optional<T> initial;
        engine::ValueSubject<T> subject;
        Codec codec;
        bool settled = false;

        void restore() {
            if (settled) return;
            settled = true;
            try {
                const QVariant stored = engine::LocalSettings::instance().value(key);
                if (!stored.isValid()) return;
                T value = codec.read(stored);
                if (initial && value == *initial) return;
                subject.add(std::move(value));
            } catch (const std::exception& error) {
                qDebug().noquote()
                    << QStringLiteral("Cannot read the setting \"%1\": %2").arg(key, error.what());
            }
        }
    };
    std::shared_ptr<Core> core_;
};
