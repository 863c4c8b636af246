/*
 * Makes one look current for the whole process, throwing on an unknown language before anything
 * has changed.
 */
#include "tests/screens/screen_look.h"

#include <QApplication>
#include <stdexcept>

#include "services/interface_locale.h"
#include "services/resp.h"
#include "utils/app_fonts.h"
#include "utils/local_s.h"
#include "widgets/theme_service.h"

void applyLook(const QString& language, bool dark, bool desktop) {
    const qsizetype index = LocalS::supportedLocaleCodes().indexOf(language);
    if (index < 0) throw std::invalid_argument("no such interface language: " + language.toStdString());
    // The position found among the codes picks the locale, so both lists must keep the same order.
    const QLocale locale = LocalS::supportedLocales().at(index);
    LocalS::locale().add(locale);
    InterfaceLocale::apply(locale);
    AppFonts::load();
    Resp::isDark().add(dark);
    ThemeService::apply(*qApp, ThemeService::generateTheme(desktop));
}
