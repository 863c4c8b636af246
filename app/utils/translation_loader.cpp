/*
 * Reads a language's JSON file and lays it over the English one, so that lookups need a single
 * table.
 */
#include "utils/translation_loader.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "utils/assets.h"
#include "utils/my_locale.h"

TranslationLoader::TranslationLoader(std::optional<QLocale> forcedLocale)
    : forcedLocale_(std::move(forcedLocale)) {}

void TranslationLoader::load() {
    table_.clear();
    // With no forced locale and no earlier load, US English is used; storing it in lastLocale_
    // makes currentLocale() report it from then on.
    const QLocale locale = currentLocale().value_or(QLocale(QLocale::English, QLocale::UnitedStates));
    lastLocale_ = locale;
    const QString code = MyLocale::canonicalLanguageCode(locale);
    QVariantMap table = readFile(code);
    // English is not merged with itself, which spares a second read of the same file.
    if (code != kFallbackCode) table = mergeDeep(readFile(kFallbackCode), table);
    table_ = std::move(table);
}

QVariantMap TranslationLoader::readFile(const QString& languageCode) {
    try {
        const QJsonDocument document =
            QJsonDocument::fromJson(Assets::read(QStringLiteral("%1/%2.json").arg(kFolder, languageCode)));
        // Text that does not parse, or whose top level is not an object, gives an empty object
        // here without an exception; the catch below serves a failing read.
        return document.object().toVariantMap();
    } catch (const std::exception&) {
        return {};
    }
}

QVariantMap TranslationLoader::mergeDeep(const QVariantMap& under, const QVariantMap& over) {
    QVariantMap merged = under;
    for (auto entry = over.constBegin(); entry != over.constEnd(); ++entry) {
        const auto below = merged.constFind(entry.key());
        // Two maps are merged, otherwise the upper entry replaces the lower one whole. {"a": {"x":
        // 1, "y": 2}} under {"a": {"x": 3}} gives {"a": {"x": 3, "y": 2}}.
        if (below != merged.constEnd() && below->typeId() == QMetaType::QVariantMap &&
            entry->typeId() == QMetaType::QVariantMap)
            merged.insert(entry.key(), mergeDeep(below->toMap(), entry->toMap()));
        else
            merged.insert(entry.key(), *entry);
    }
    return merged;
}
