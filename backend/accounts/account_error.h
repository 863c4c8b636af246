#pragma once

#include <QString>
#include <exception>

namespace backend {

// A refused account operation: a stable code the screens map to a message
// ("wrong-password", "expired-token", ...) and an English explanation.
class AccountError : public std::exception {
public:
    AccountError(QString code, QString message)
        : code_(std::move(code)), message_(std::move(message)), what_(message_.toUtf8()) {}

    const QString& code() const { return code_; }
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    QString code_;
    QString message_;
    QByteArray what_;
};

}  // namespace backend
