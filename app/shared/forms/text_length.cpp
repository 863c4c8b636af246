#include "shared/forms/text_length.h"

qsizetype TextLength::of(const QString& text, LengthUnit unit) {
    if (unit == LengthUnit::Utf16CodeUnits) return text.size();
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character; a lone surrogate still counts as one.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        ++count;
    }
    return count;
}
