#pragma once

#include <QString>

// Settings of the deployment that the logic reads at run time.
class AppSettings {
public:
    // The host name of the product's web site: TAVOK_WEB_DOMAIN from the
    // environment, else "tavok.app". Always lower case.
    static QString webDomain();
};
