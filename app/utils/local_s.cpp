/*
 * Holds the interface language and what depends on it: the saved locale, one shared translation
 * loader and the unit catalogue. translationLoader() makes the loader on its first call and
 * reloads it on later ones; each load is followed by afterLoad(), which signals the first load and
 * fills the catalogue. rootTranslator() works on that shared loader, while otherLocale() builds a
 * separate one, so a document's language leaves the interface alone.
 */
#include "utils/local_s.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

#include "utils/assets.h"
#include "utils/json_fields.h"
#include "utils/my_locale.h"

namespace {

// Returned by reference so that translationLoader() can fill it; null until then.
std::shared_ptr<TranslationLoader>& sharedLoader() {
    static std::shared_ptr<TranslationLoader> loader;
    return loader;
}

void reportMissingKey(const QString& prefix, const QString& quote, const QString& key,
                      const std::optional<QLocale>& locale) {
    const QString code = locale ? MyLocale::canonicalLanguageCode(*locale) : QStringLiteral("null");
    qDebug().noquote() << prefix + quote + key + quote + ", languageCode: " + code;
}

// The first finished load completes loadLocaleFile and reads the unit
// catalogue; a catalogue that cannot be read is the guard's to log.
void afterLoad() {
    // setUnits() runs only once readUnits() has returned, so a catalogue that fails halfway leaves
    // the units unset.
    if (LocalS::loadLocaleFile().complete())
        engine::runGuarded([] { LocalS::setUnits(LocalS::readUnits()); });
}

}  // namespace

const QList<QLocale>& LocalS::supportedLocales() {
    // The order matters: the first entry is the default, and restoreLocale() takes the first
    // match.
    static const QList<QLocale> locales = {QLocale(QLocale::English, QLocale::UnitedStates),
                                           QLocale(QLocale::Arabic, QLocale::Algeria),
                                           QLocale(QLocale::French, QLocale::France)};
    return locales;
}

const QStringList& LocalS::supportedLocaleCodes() {
    // Kept by hand in step with supportedLocales(), in the same order.
    static const QStringList codes = {"en", "ar", "fr"};
    return codes;
}

QLocale LocalS::restoreLocale(const QString& stored) {
    const QString text = stored.trimmed();
    if (!text.isEmpty()) {
        // A match is a substring of the text form, so both "ar" and "ar_DZ" give ar_DZ, while "de"
        // matches none and falls back to en_US.
        for (const QLocale& locale : supportedLocales())
            if (MyLocale::textForm(locale).contains(text)) return locale;
    }
    return supportedLocales().first();
}

engine::PersistedValue<QLocale>& LocalS::locale() {
    // Only the language code is stored: ar_DZ is saved as "ar", and restoreLocale() brings the
    // country back from the supported list.
    static engine::PersistedValue<QLocale> value(
        kLocaleKey, supportedLocales().first(),
        engine::SettingsCodec<QLocale>{
            [](const QLocale& locale) { return QVariant(MyLocale::canonicalLanguageCode(locale)); },
            [](const QVariant& stored) -> std::optional<QLocale> {
                return restoreLocale(stored.toString());
            }});
    return value;
}

QString LocalS::languageCode() {
    return MyLocale::canonicalLanguageCode(locale().value());
}

std::shared_ptr<TranslationLoader> LocalS::translationLoader(std::optional<QLocale> requested) {
    auto& loader = sharedLoader();
    if (!loader) {
        loader = std::make_shared<TranslationLoader>(locale().value());
        loader->load();
        afterLoad();
        return loader;
    }
    if (requested) {
        // Already on this locale: neither a reload nor afterLoad() is needed.
        if (loader->currentLocale() == requested) return loader;
        loader->setForcedLocale(requested);
    } else {
        loader->setForcedLocale(std::nullopt);
    }
    loader->load();
    afterLoad();
    return loader;
}

// Lets a caller look for the loader without creating it and starting a load.
std::shared_ptr<TranslationLoader> LocalS::translationLoaderIfMade() {
    return sharedLoader();
}

engine::Completer<void>& LocalS::loadLocaleFile() {
    static engine::Completer<void> firstLoad;
    return firstLoad;
}

std::shared_ptr<Translator> LocalS::otherLocale() {
    return std::make_shared<Translator>(std::make_shared<TranslationLoader>(localeValueOrNull()),
                                        [](const QString& key, const std::optional<QLocale>& locale) {
                                            reportMissingKey("--- Missing Key: ", "", key, locale);
                                        });
}

std::shared_ptr<Translator> LocalS::rootTranslator(std::optional<QLocale> requested) {
    // A locale is passed in every case, so a loader already on it is reused without a reload.
    return std::make_shared<Translator>(translationLoader(requested.value_or(locale().value())),
                                        [](const QString& key, const std::optional<QLocale>& locale) {
                                            reportMissingKey("--- Missing Key: ", "'", key, locale);
                                        });
}

QList<SubUnit> LocalS::readUnits() {
    const QJsonDocument document = QJsonDocument::fromJson(Assets::read("units.json"));
    // Text that is not valid JSON ends here too, since a failed parse gives a null document, which
    // is no array.
    if (!document.isArray()) throw FormatError("assets/units.json must hold a list of unit groups");
    QList<SubUnit> groups;
    for (const QVariant& group : document.array().toVariantList())
        groups << SubUnit::fromMap(json::asMap(group, "units.json entry"));
    return groups;
}
