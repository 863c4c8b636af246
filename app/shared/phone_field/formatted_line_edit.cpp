#include "shared/phone_field/formatted_line_edit.h"

#include <QSignalBlocker>

FormattedLineEdit::FormattedLineEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textEdited, this, &FormattedLineEdit::applyFormatters);
}

void FormattedLineEdit::setAcceptedText(const QString& text) {
    acceptedText_ = text;
    setText(text);
}

void FormattedLineEdit::applyFormatters(const QString& edited) {
    const QString kept = TextInputFormatters::apply(formatters_, acceptedText_, edited);
    if (kept != edited) {
        // What follows the cursor was there before the edit and passed the
        // rules then: the cursor keeps its distance from the end.
        const int fromEnd = int(edited.size()) - cursorPosition();
        setText(kept);
        setCursorPosition(qMax(0, int(kept.size()) - fromEnd));
    }
    if (kept == acceptedText_) return;
    acceptedText_ = kept;
    emit accepted(kept);
}
