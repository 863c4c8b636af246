#pragma once

#include <QString>

// Text rules every screen shares.
class MyString {
public:
    // Eastern-Arabic and Persian digits become the digits 0 to 9; nothing else changes.
    static QString toArabicNumbers(const QString& text);
};
