#pragma once

#include <QLabel>

// The label for anything people typed (names, e-mails, addresses, notes):
// its text is always shown as typed, never read as markup, so a name like
// "<b>Ali</b>" reads as those characters. The text format cannot be changed
// through this type.
class DataLabel : public QLabel {
    Q_OBJECT
public:
    explicit DataLabel(QWidget* parent = nullptr);
    explicit DataLabel(const QString& text, QWidget* parent = nullptr);

private:
    using QLabel::setTextFormat;
};
