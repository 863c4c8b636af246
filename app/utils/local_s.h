#pragma once

#include <QList>
#include <QLocale>
#include <QStringList>
#include <memory>
#include <optional>

#include "engine/async/completer.h"
#include "engine/async/persisted_value.h"
#include "utils/translation_loader.h"
#include "utils/translator.h"
#include "utils/unit.h"

// The interface language: the chosen locale (kept under "ln"), the one shared
// translation loader, and the unit catalogue read after the first load.
class LocalS {
public:
    static constexpr const char* kLocaleKey = "ln";

    // en_US (the default), ar_DZ, fr_FR.
    static const QList<QLocale>& supportedLocales();
    static const QStringList& supportedLocaleCodes();

    static engine::PersistedValue<QLocale>& locale();
    static std::optional<QLocale> localeValueOrNull() { return locale().value(); }
    static QString languageCode();

    // The shared loader. With a locale that differs from the loader's, the
    // loader reloads for it; without one, it reloads for its last locale.
    static std::shared_ptr<TranslationLoader> translationLoader(std::optional<QLocale> locale = std::nullopt);
    static std::shared_ptr<TranslationLoader> translationLoaderIfMade();
    // Completes when the shared loader's first load has finished.
    static engine::Completer<void>& loadLocaleFile();

    // A translator of its own (for documents), not yet loaded, forced to the
    // current locale.
    static std::shared_ptr<Translator> otherLocale();
    // A translator on the shared loader, asked for the given locale (the
    // current one when none), with the interface's missing-key report.
    static std::shared_ptr<Translator> rootTranslator(std::optional<QLocale> locale = std::nullopt);

    // The unit catalogue, set once after the first load.
    static const std::optional<QList<SubUnit>>& units() { return units_; }
    static QList<SubUnit> readUnits();
    static void setUnits(QList<SubUnit> units) { units_ = std::move(units); }

    // The stored form of "ln" read back as a supported locale.
    static QLocale restoreLocale(const QString& stored);

private:
    static inline std::optional<QList<SubUnit>> units_;
};
