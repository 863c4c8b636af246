#include "pages/settings/help_page.h"

#include "extensions/uri_extension.h"
#include "services/local_s.h"
#include "utils/app_settings.h"

QUrl HelpPageState::webSitePage(const QString& page) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(AppSettings::webDomain());
    url.setPath(QLatin1Char('/') + LocalS::languageCode() + QLatin1Char('/') + page);
    return url;
}

QCoro::Task<bool> HelpPageState::launchTermsOfService() {
    return UriExtension::safeLaunchUrl(webSitePage(QStringLiteral("terms-of-service")));
}

QCoro::Task<bool> HelpPageState::launchPrivacyPolicy() {
    return UriExtension::safeLaunchUrl(webSitePage(QStringLiteral("privacy-policy")));
}
