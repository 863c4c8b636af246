/*
 * Reads the settings that decide where feedback goes and checks them before use. Addresses and the
 * support number come from WebServiceSettings with built-in defaults, while the token is read from
 * the environment at each call. parseRepository() and safeForToken() hold no state and judge only
 * the address they are given.
 */
#include "shared/feedback/feedback_settings.h"

#include <QHostAddress>
#include <QRegularExpression>

#include "interceptors/web_service_settings.h"

using namespace Qt::Literals::StringLiterals;

QUrl FeedbackSettings::apiBase() {
    return QUrl(WebServiceSettings::value(u"feedback/apiBase"_s, u"https://api.github.com"_s));
}

QString FeedbackSettings::repository() {
    return WebServiceSettings::value(u"feedback/repository"_s,
                                     u"https://github.com/tavok-app/tavok-feedback.git"_s);
}

QString FeedbackSettings::supportWhatsapp() {
    QString number = WebServiceSettings::value(u"support/whatsapp"_s, u"213770000000"_s);
    // Spaces, dashes and a leading plus go, so "+1 555-0100" becomes "15550100".
    number.remove(QRegularExpression(u"[^0-9]"_s));
    return number;
}

QString FeedbackSettings::token() {
    return qEnvironmentVariable(kTokenVariable).trimmed();
}

std::optional<FeedbackSettings::Repository> FeedbackSettings::parseRepository(const QString& webAddress) {
    const QStringList segments = QUrl(webAddress).path().split(u'/', Qt::SkipEmptyParts);
    if (segments.size() < 2) return std::nullopt;
    const QString last = segments.last();
    // Without a dot indexOf() gives -1, and left(-1) returns the whole segment. "/a/b/tools.git"
    // yields owner "b" and name "tools"; a last segment of ".git" yields an empty name and is
    // refused below.
    const QString name = last.left(last.indexOf(u'.'));
    const QString owner = segments.at(segments.size() - 2);
    if (owner.isEmpty() || name.isEmpty()) return std::nullopt;
    return Repository{owner, name};
}

bool FeedbackSettings::safeForToken(const QUrl& address) {
    if (!address.isValid() || address.host().isEmpty()) return false;
    if (address.scheme() == u"https"_s) return true;
    if (address.scheme() != u"http"_s) return false;
    if (address.host() == u"localhost"_s) return true;
    const QHostAddress host(address.host());
    return host.isLoopback();
}
