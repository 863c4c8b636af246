/*
 * Sets the plain-text format before any text, so no string is ever parsed as markup.
 */
#include "widgets/data_label.h"

DataLabel::DataLabel(QWidget* parent) : DataLabel(QString(), parent) {}

DataLabel::DataLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    QLabel::setTextFormat(Qt::PlainText);
    setText(text);
}
