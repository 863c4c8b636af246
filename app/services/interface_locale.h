#pragma once

#include <QLocale>

// Puts the interface language into effect for the whole application: text
// direction (Arabic runs right to left), Qt's own control texts and number
// and date conventions, and the interface translator.
class InterfaceLocale {
public:
    static void apply(const QLocale& locale);
    // Applies the current language now and on every change of it.
    static void follow();
};
