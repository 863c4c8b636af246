#pragma once

#include <QString>
#include <stdexcept>

// The e-mail sign-up found a profile that already has that e-mail ("user_exist").
class FirebaseUserExistException : public std::runtime_error {
public:
    explicit FirebaseUserExistException(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}

    const QString& message() const { return message_; }
    QString toString() const { return QStringLiteral("FirebaseUserExistException: ") + message_; }

private:
    QString message_;
};
