#include "services/interface_locale.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "engine/async/subscription.h"
#include "services/local_s.h"
#include "services/my_locale.h"
#include "services/western_arabic_localizations.h"

namespace {

// Qt's own translations of its controls for the language; none for English.
void installToolkitTranslations(const QString& code) {
    static QTranslator* current = nullptr;
    if (current) {
        QCoreApplication::removeTranslator(current);
        delete std::exchange(current, nullptr);
    }
    if (code == QLatin1String("en")) return;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load("qtbase_" + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        current = translator.release();
        QCoreApplication::installTranslator(current);
    }
}

}  // namespace

void InterfaceLocale::apply(const QLocale& locale) {
    const QString code = MyLocale::canonicalLanguageCode(locale);
    const QLocale controls = WesternArabicMaterialLocalizationsDelegate::isSupported(locale)
                                 ? WesternArabicMaterialLocalizationsDelegate::load(locale).locale()
                                 : locale;
    QLocale::setDefault(controls);
    installToolkitTranslations(code);
    QGuiApplication::setLayoutDirection(MyLocale::dir(locale));
    Translator::setCurrent(LocalS::rootTranslator(locale));
}

void InterfaceLocale::follow() {
    static engine::Subscription subscription;
    apply(LocalS::locale().value());
    subscription = LocalS::locale().stream().distinct().listen([](const QLocale& locale) { apply(locale); });
}
