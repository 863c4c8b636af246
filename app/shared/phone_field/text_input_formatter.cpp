/*
 * Provides small input rules as functions of the old and the new text, and chains them. apply
 * hands each rule the previous rule's output, so their order in the list matters.
 */
#include "shared/phone_field/text_input_formatter.h"

TextInputFormatter TextInputFormatters::digitsOnly() {
    return [](const QString&, const QString& newText) {
        QString digits;
        // Compares with ASCII digits, so digits of other scripts are dropped as well.
        for (const QChar c : newText)
            if (c >= u'0' && c <= u'9') digits += c;
        return digits;
    };
}

TextInputFormatter TextInputFormatters::singleLine() {
    return [](const QString&, QString newText) {
        newText.remove(u'\n');
        newText.remove(u'\r');
        return newText;
    };
}

TextInputFormatter TextInputFormatters::leadingZerosDropped() {
    return [](const QString&, QString newText) {
        qsizetype zeros = 0;
        while (zeros < newText.size() && newText.at(zeros) == u'0') ++zeros;
        return newText.mid(zeros);
    };
}

TextInputFormatter TextInputFormatters::lengthLimiting(int maxLength) {
    return [maxLength](const QString& oldText, const QString& newText) {
        // An edit that is too long is refused whole, not cut: with a limit of 9, pasting 3 digits
        // after 8 leaves the 8.
        return newText.size() > maxLength ? oldText : newText;
    };
}

QString TextInputFormatters::apply(const QList<TextInputFormatter>& formatters, const QString& oldText,
                                   const QString& newText) {
    QString text = newText;
    for (const TextInputFormatter& formatter : formatters) text = formatter(oldText, text);
    return text;
}
