#pragma once

#include <QList>
#include <QString>
#include <Qt>
#include <optional>
#include <variant>

#include "utils/translator.h"

// Text rules every screen shares.
class MyString {
public:
    // A piece of text or a number; integers and decimals stay apart by type.
    using TextOrNumber = std::variant<QString, qlonglong, double>;

    // The translation of the key, from the given translator or the interface's.
    static QString tr(const QString& key, const Translator::Params& params = {},
                      const Translator* translator = nullptr);
    // Eastern-Arabic and Persian digits become the digits 0 to 9; nothing else changes.
    static QString toArabicNumbers(const QString& text);
    // Right to left when the text holds an Arabic letter; the empty text
    // follows the interface language.
    static Qt::LayoutDirection textDir(const QString& text);
    static bool containsArabic(const QString& text);
    // The text set apart to read left to right inside a line of either
    // direction: a version "1.0.0+10" keeps its order in Arabic.
    static QString isolateLeftToRight(const QString& text);
    // The text set apart in the direction of its first letter: an amount
    // written for Arabic ("1 ألف دج") keeps its right-to-left order and one
    // written for French its left-to-right order, beside any other text.
    static QString isolate(const QString& text);
    // The national form of a number given in international form; throws
    // std::runtime_error when the number cannot be read.
    static QString formatPhone(const QString& phone);
    // A stored number as screens show it: its national form, or as stored
    // when it cannot be formatted (typed by hand long ago, or no number).
    static QString shownPhone(const QString& stored);
    // The pieces of text between numbers, and the numbers, in order.
    static QList<TextOrNumber> extractNumbers(const QString& text);
};
