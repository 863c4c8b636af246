#pragma once

#include <QString>

// The e-mail form the forms accept. In the lower-cased text: a local part of
// dot-separated runs of letters, digits, ! # $ % & ' * + - / = ? ^ _ ` { | } ~
// and characters from U+00A0 upward, or a quoted string; "@"; one or more
// domain labels each followed by a dot, a label beginning and ending with a
// letter, digit or character from U+00A0 upward and holding "-", ".", "_"
// and "~" inside; and a last label beginning and ending with a letter (or a
// character from U+00A0 upward).
class EmailAddress {
public:
    static bool isValid(const QString& text);
};
