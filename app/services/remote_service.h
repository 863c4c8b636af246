#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QVariantMap>

#include "services/remote_config_service_win.h"

// The settings the back end's operator sets for every installed copy: the
// newest program version and the messaging service's address. Held in memory
// only; every start begins on the defaults.
class RemoteService {
public:
    // "sms_price", "version" and "sms_sender_url" (the embedded back end's
    // functions address, where its messaging service answers).
    static QVariantMap defaultValues();

    // Installs the defaults and fetches at once. Never fails: an error is
    // printed on the debug output and gives an empty map.
    static QCoro::Task<QVariantMap> init();
    static QCoro::Task<> setDefaultValues();
    // Fetches whatever the age of the values; the fetched map.
    static QCoro::Task<QVariantMap> fetchAndActivate();
    static QString getString(const QString& key);
    static QString version() { return getString(QStringLiteral("version")); }
    static QString smsSenderUrl() { return getString(QStringLiteral("sms_sender_url")); }

private:
    friend class AppServices;
    // A minimum fetch interval of four hours.
    static const RemoteConfigSettings _settings;
    static RemoteConfigServiceWin& _remoteConfWin();
};
