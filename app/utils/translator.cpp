/*
 * Finds the text for a key in the loader's table and fills in its placeholders. It also holds the
 * translator shared by the interface, which is fetched on first request unless one was set before.
 * Because the table is read from the loader at each lookup, a new load() takes effect at once.
 */
#include "utils/translator.h"

#include "utils/local_s.h"
#include "utils/my_locale.h"

Translator::Translator(std::shared_ptr<TranslationLoader> loader, MissingKeyReport report)
    : loader_(std::move(loader)), report_(std::move(report)) {}

std::optional<QString> Translator::find(const QString& key) const {
    // Sentences carry full stops of their own: the whole key wins over a path.
    const QVariantMap& table = loader_->table();
    const QVariant whole = table.value(key);
    if (whole.typeId() == QMetaType::QString) return whole.toString();
    const QStringList parts = key.split('.');
    QVariantMap level = table;
    // Walks all parts but the last: "a.b.c" goes through the maps "a" and "b", then "c" is looked
    // up below. An empty key still splits into one empty part, so last() is valid.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QVariant next = level.value(parts[i]);
        // A part that leads nowhere ends the walk at an empty map.
        level = next.typeId() == QMetaType::QVariantMap ? next.toMap() : QVariantMap();
    }
    const QVariant entry = level.value(parts.last());
    // A key that names a group of texts rather than a text counts as not found.
    if (entry.typeId() != QMetaType::QString) return std::nullopt;
    return entry.toString();
}

QString Translator::translate(const QString& key, const Params& params) const {
    std::optional<QString> text = find(key);
    if (!text) {
        // An empty key is returned without a report, and the report function itself may be unset.
        if (!key.isEmpty() && report_) report_(key, loader_->currentLocale());
        return key;
    }
    // Parameters go in by key order, each replacing all its placeholders: "{n} of {n}" with n = 2
    // becomes "2 of 2".
    for (auto param = params.constBegin(); param != params.constEnd(); ++param)
        text->replace('{' + param.key() + '}', param.value());
    return *text;
}

namespace {
std::shared_ptr<Translator>& currentSlot() {
    static std::shared_ptr<Translator> translator;
    return translator;
}
}  // namespace

std::shared_ptr<Translator> Translator::current() {
    auto& slot = currentSlot();
    if (!slot) slot = LocalS::rootTranslator();
    return slot;
}

// Setting null makes the next current() ask for the root translator again.
void Translator::setCurrent(std::shared_ptr<Translator> translator) {
    currentSlot() = std::move(translator);
}

bool MyTranslator::isLoaded(const Translator& translator) {
    const auto locale = translator.loader().currentLocale();
    if (!locale) return false;
    // If the language's file is missing, the "lang_id" can come from the English table underneath,
    // and comparing it with the locale's code then shows that the wanted language is not there.
    const QVariant id = translator.loader().table().value("lang_id");
    return id.typeId() == QMetaType::QString && id.toString() == MyLocale::canonicalLanguageCode(*locale);
}
