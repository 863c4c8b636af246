#pragma once

#include <QString>

class QLineEdit;

// Shows a record's text in an input the user is not typing in, from its
// start: a long e-mail or address reads from its first letter, not its
// last. The input being typed in already holds what the record took from it.
void showRecordText(QLineEdit* input, const QString& text);
