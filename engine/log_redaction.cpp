#include "engine/log_redaction.h"

#include <QRegularExpression>

namespace engine {
namespace {

constexpr auto kRedacted = "[redacted]";

// The names whose values are secrets, as query parameters or JSON members.
const QString kSecretNames =
    QStringLiteral("oobCode|inviteToken|invite|refresh_token|access_token|id_token|token|code");

QtMessageHandler previousHandler = nullptr;

void redactingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (previousHandler) previousHandler(type, context, redactSecrets(message));
}

}  // namespace

QString redactSecrets(const QString& line) {
    // name=value after "?", "&", "#" or ";", plain or percent-encoded ("%3F",
    // "%26", "%3D") inside another link; the value ends where the parameter does.
    static const QRegularExpression parameter(
        QStringLiteral(R"re(((?:[?&#;]|%3F|%26)(?:%1)(?:=|%3D))(?:(?!%26)[^&#\s"'<>])*)re").arg(kSecretNames),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression member(
        QStringLiteral(R"re(("(?:%1)"\s*:\s*")[^"]*")re").arg(kSecretNames));
    static const QRegularExpression bearer(QStringLiteral(R"re(\b(Bearer)\s+[A-Za-z0-9._~+/=-]+)re"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString redacted = line;
    redacted.replace(parameter, QStringLiteral("\\1") + kRedacted);
    redacted.replace(member, QStringLiteral("\\1") + kRedacted + '"');
    redacted.replace(bearer, QStringLiteral("\\1 ") + kRedacted);
    return redacted;
}

void installLogRedaction() {
    static const bool installed = [] {
        previousHandler = qInstallMessageHandler(redactingHandler);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace engine
