#pragma once

#include <QString>
#include <stdexcept>

// The e-mail sign-in found no single profile with that e-mail ("no_user").
class NoFirebaseUserException : public std::runtime_error {
public:
    explicit NoFirebaseUserException(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}

    const QString& message() const { return message_; }
    QString toString() const { return QStringLiteral("NoFirebaseUserException: ") + message_; }

private:
    QString message_;
};
