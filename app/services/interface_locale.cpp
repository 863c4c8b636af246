#include "services/interface_locale.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "engine/async/subscription.h"
#include "utils/local_s.h"
#include "utils/my_locale.h"
#include "utils/western_arabic_localizations.h"

namespace {

// Qt's own translations of its controls for the language; none for English.
// Whether a translator came or went (which tells every widget).
bool installToolkitTranslations(const QString& code) {
    static QTranslator* current = nullptr;
    bool changed = false;
    if (current) {
        QCoreApplication::removeTranslator(current);
        delete std::exchange(current, nullptr);
        changed = true;
    }
    if (code == QLatin1String("en")) return changed;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load("qtbase_" + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        current = translator.release();
        QCoreApplication::installTranslator(current);
        changed = true;
    }
    return changed;
}

}  // namespace

void InterfaceLocale::apply(const QLocale& locale) {
    const QString code = MyLocale::canonicalLanguageCode(locale);
    const QLocale controls = WesternArabicMaterialLocalizationsDelegate::isSupported(locale)
                                 ? WesternArabicMaterialLocalizationsDelegate::load(locale).locale()
                                 : locale;
    QLocale::setDefault(controls);
    const bool toldWidgets = installToolkitTranslations(code);
    QGuiApplication::setLayoutDirection(MyLocale::dir(locale));
    Translator::setCurrent(LocalS::rootTranslator(locale));
    // Widgets translate their texts again on this event; without a toolkit
    // translation to swap, nothing else sends it.
    if (!toldWidgets && qApp) QCoreApplication::postEvent(qApp, new QEvent(QEvent::LanguageChange));
}

void InterfaceLocale::follow() {
    static engine::Subscription subscription;
    apply(LocalS::locale().value());
    subscription = LocalS::locale().stream().distinct().listen([](const QLocale& locale) { apply(locale); });
}
