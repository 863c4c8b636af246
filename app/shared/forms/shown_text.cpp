/*
 * Skips a focused or unchanged input, so its cursor and selection stay undisturbed.
 */
#include "shared/forms/shown_text.h"

#include <QLineEdit>

void showRecordText(QLineEdit* input, const QString& text) {
    if (input->hasFocus() || input->text() == text) return;
    input->setText(text);
    input->setCursorPosition(0);
}
