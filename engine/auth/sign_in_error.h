#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace engine {

// A refused account operation, with the back end's stable code
// ("wrong-password", "invalid-action-code", ...) and its explanation.
class SignInError : public std::exception {
public:
    SignInError(QString code, QString message)
        : code_(std::move(code)), message_(std::move(message)), what_(message_.toUtf8()) {}

    const QString& code() const { return code_; }
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    QString code_;
    QString message_;
    QByteArray what_;
};

}  // namespace engine
