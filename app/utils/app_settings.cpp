/*
 * Reads the environment on each call; a blank value counts as unset.
 */
#include "utils/app_settings.h"

#include <QtGlobal>

QString AppSettings::webDomain() {
    const QString configured = qEnvironmentVariable("TAVOK_WEB_DOMAIN").trimmed().toLower();
    return configured.isEmpty() ? QStringLiteral("tavok.app") : configured;
}
