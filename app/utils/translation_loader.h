#pragma once

#include <QLocale>
#include <QString>
#include <QVariantMap>
#include <optional>

// Loads the translation table of one language from the assets folder "lang",
// English underneath: a key missing in the language's file gives its English
// text. A file that is missing or not valid JSON counts as empty.
class TranslationLoader {
public:
    static constexpr const char* kFolder = "lang";
    static constexpr const char* kFallbackCode = "en";

    explicit TranslationLoader(std::optional<QLocale> forcedLocale = std::nullopt);

    std::optional<QLocale> forcedLocale() const { return forcedLocale_; }
    void setForcedLocale(std::optional<QLocale> locale) { forcedLocale_ = std::move(locale); }
    // The forced locale, else the locale of the last load.
    std::optional<QLocale> currentLocale() const { return forcedLocale_ ? forcedLocale_ : lastLocale_; }

    // Replaces the table with the files of the current locale.
    void load();
    const QVariantMap& table() const { return table_; }

    // A translation file's table, empty when it cannot be read or decoded.
    static QVariantMap readFile(const QString& languageCode);
    // `over` merged onto `under`, map entries merged again the same way.
    static QVariantMap mergeDeep(const QVariantMap& under, const QVariantMap& over);

private:
    std::optional<QLocale> forcedLocale_;
    std::optional<QLocale> lastLocale_;
    QVariantMap table_;
};
