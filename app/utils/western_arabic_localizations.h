#pragma once

#include <QLocale>
#include <QString>
#include <memory>

class QTranslator;

// Arabic texts of Qt's own controls (buttons, dialogs, calendars) with the
// digits 0 to 9.
class WesternArabicMaterialLocalizations {
public:
    explicit WesternArabicMaterialLocalizations(QLocale locale) : locale_(std::move(locale)) {}

    // Algerian Arabic: Western digits and the locale's own month names.
    QLocale locale() const { return locale_; }
    // The formats of the standard controls.
    static constexpr const char* kDecimalPattern = "#,##0.###";
    static constexpr const char* kYear = "y";
    static constexpr const char* kCompactDate = "yMd";
    static constexpr const char* kShortDate = "yMMMd";
    static constexpr const char* kMediumDate = "EEE, MMM d";
    static constexpr const char* kLongDate = "EEEE, MMMM d, y";
    static constexpr const char* kYearMonth = "MMMM y";
    static constexpr const char* kShortMonthDay = "MMM d";

private:
    QLocale locale_;
};

class WesternArabicMaterialLocalizationsDelegate {
public:
    static bool isSupported(const QLocale& locale);
    static bool shouldReload() { return false; }
    static WesternArabicMaterialLocalizations load(const QLocale& locale);
};
