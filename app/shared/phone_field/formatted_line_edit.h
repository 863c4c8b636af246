#pragma once

#include <QLineEdit>
#include <QList>

#include "shared/phone_field/text_input_formatter.h"

// A line edit whose every user edit (typing, pasting, dropping) passes
// through its input rules before it is kept.
class FormattedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FormattedLineEdit(QWidget* parent = nullptr);

    void setFormatters(QList<TextInputFormatter> formatters) { formatters_ = std::move(formatters); }
    // Sets the text without the rules (the program's own value).
    void setAcceptedText(const QString& text);

signals:
    // An edit the rules let through, with the text kept.
    void accepted(const QString& text);

private:
    void applyFormatters(const QString& edited);

    QList<TextInputFormatter> formatters_;
    QString acceptedText_;
};
