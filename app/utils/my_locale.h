#pragma once

#include <QLocale>
#include <QString>
#include <Qt>

class Translator;

// Locale rules the interface needs.
class MyLocale {
public:
    // The language code in its current form: deprecated codes ("iw", "in", ...)
    // become today's ("he", "id", ...).
    static QString canonicalLanguageCode(const QLocale& locale);
    static QString canonicalLanguageCode(const QString& code);
    // "en_US", "ar_DZ", "fr_FR": language code, underscore, country code.
    static QString textForm(const QLocale& locale);

    static bool isRtl(const QLocale& locale);
    static Qt::LayoutDirection dir(const QLocale& locale);
    // The language's own name, as the language picker shows it.
    static QString tr(const QLocale& locale, const Translator& translator);
    // The language durations are written in: "ar", "en" or "fr", English for any other.
    static QString durationLocale(const QLocale& locale);
};
