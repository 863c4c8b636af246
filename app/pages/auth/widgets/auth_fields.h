#pragma once

#include <QString>
#include <optional>

#include "utils/app_icons.h"

class FormField;
class QLabel;
class QLineEdit;

// The text inputs of the account cards: a rounded input with an optional
// icon at its start, and its label above it.
class AuthFields {
public:
    // An input named for tests and the style sheet.
    static QLineEdit* lineEdit(const QString& objectName, std::optional<AppIcons::Name> icon = std::nullopt);
    // Gives the input a leading icon in the theme's hint colour.
    static void setLeadingIcon(QLineEdit* input, AppIcons::Name icon);
    // Puts a label above the field's input; the page sets its text.
    static QLabel* addLabel(FormField* field);
};
