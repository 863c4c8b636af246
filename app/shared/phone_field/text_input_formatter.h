#pragma once

#include <QList>
#include <QString>
#include <functional>

// A rule an edit of a text box passes through: it gets the text before and
// after the edit and gives the text to keep (the old one refuses the edit).
using TextInputFormatter = std::function<QString(const QString& oldText, const QString& newText)>;

class TextInputFormatters {
public:
    // Keeps only the digits 0 to 9 of the edit: typed letters are refused,
    // pasted "0550 12 34" keeps "05501234".
    static TextInputFormatter digitsOnly();
    // Drops line breaks.
    static TextInputFormatter singleLine();
    // Drops the zeros the text starts with: the national "0" typed before
    // digits that follow a "0" the field already shows.
    static TextInputFormatter leadingZerosDropped();
    // Refuses an edit that would make the text longer than maxLength.
    static TextInputFormatter lengthLimiting(int maxLength);

    // The edit through every rule in order.
    static QString apply(const QList<TextInputFormatter>& formatters, const QString& oldText,
                         const QString& newText);
};
