#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// Where feedback reports go. The addresses are deployment settings; the
// access token comes from the environment only and is never logged, shown
// or stored.
class FeedbackSettings {
public:
    static constexpr const char* kTokenVariable = "TAVOK_FEEDBACK_TOKEN";

    // The code-hosting service's programming interface ("feedback/apiBase").
    static QUrl apiBase();
    // The receiving repository's web address ("feedback/repository").
    static QString repository();
    // The support's WhatsApp number ("support/whatsapp"), digits only.
    static QString supportWhatsapp();
    // Empty when reports are not configured.
    static QString token();
    static bool configured() { return !token().isEmpty(); }

    // The owner (second-to-last path segment) and name (last segment up to
    // its first ".") of a repository's web address; none when it has fewer
    // than two segments.
    struct Repository {
        QString owner;
        QString name;
    };
    static std::optional<Repository> parseRepository(const QString& webAddress);

    // Whether the token may travel to the address: over https, or to this
    // computer (a plain-text request elsewhere would expose it).
    static bool safeForToken(const QUrl& address);
};
