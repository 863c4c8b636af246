#pragma once

#include <QLocale>
#include <QString>
#include <QtTest>

#include "services/interface_locale.h"
#include "utils/local_s.h"

namespace testing {

// Puts an interface language ("en", "ar" or "fr") into effect as the app's
// root does: the locale setting, the shared translations and the
// application's direction, over the settings the test already uses.
inline void useInterfaceLanguage(const QString& code) {
    const QLocale locale = LocalS::supportedLocales().at(LocalS::supportedLocaleCodes().indexOf(code));
    LocalS::locale().add(locale);
    LocalS::translationLoader(locale);
    InterfaceLocale::apply(locale);
}

// The direction the interface runs in that language.
inline Qt::LayoutDirection directionOf(const QString& code) {
    return code == QStringLiteral("ar") ? Qt::RightToLeft : Qt::LeftToRight;
}

// A data function's "language" column, with a row named after each code.
inline void addLanguageRows(const QStringList& codes) {
    QTest::addColumn<QString>("language");
    for (const QString& code : codes) QTest::newRow(qPrintable(code)) << code;
}

}  // namespace testing
