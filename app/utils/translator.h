#pragma once

#include <QLocale>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "utils/translation_loader.h"

// Looks keys up in a loader's table: a key is first an entry of its own, whole,
// then a path split at each "." into nested maps; "{name}" placeholders take
// the given parameters. A key that is not found shows itself and goes to the
// missing-key report.
class Translator {
public:
    using MissingKeyReport = std::function<void(const QString& key, const std::optional<QLocale>& locale)>;
    using Params = QMap<QString, QString>;

    Translator(std::shared_ptr<TranslationLoader> loader, MissingKeyReport report);

    QString translate(const QString& key, const Params& params = {}) const;
    // The text of the key, or nothing when the table has no text for it.
    std::optional<QString> find(const QString& key) const;

    TranslationLoader& loader() const { return *loader_; }
    std::shared_ptr<TranslationLoader> sharedLoader() const { return loader_; }

    // The translator of the interface, made on the shared loader by the root
    // of the app; the one screens and prices use when given none.
    static std::shared_ptr<Translator> current();
    static void setCurrent(std::shared_ptr<Translator> translator);

private:
    std::shared_ptr<TranslationLoader> loader_;
    MissingKeyReport report_;
};

// The translation operations other parts use without a screen.
class MyTranslator {
public:
    static QString tr(const Translator& translator, const QString& key,
                      const Translator::Params& params = {}) {
        return translator.translate(key, params);
    }
    // The table carries the "lang_id" of the loader's current language.
    static bool isLoaded(const Translator& translator);
};
