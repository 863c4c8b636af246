#pragma once

#include <qcoro/qcorotask.h>
#include <QMap>
#include <QString>

#include "engine/plugin.h"

namespace engine {

// The options the logic starts the back end with (the deployment's project).
struct BackendOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;
    QString measurementId;
};

// Starts the back end and tells the logic where its services answer.
class BackendCorePlugin : public Plugin {
public:
    // Starts the back end once; later calls return at once. Fails when it cannot start.
    virtual QCoro::Task<> initializeApp(BackendOptions options) = 0;
    virtual bool isInitialized() const = 0;
    // The base address of the cloud functions and the messaging service ("http://127.0.0.1:port").
    virtual QString functionsBaseUrl() const = 0;
    // The deployment's settings that the logic reads (web site, service addresses,
    // OAuth client id, measurement id, ...); secrets are never among them.
    virtual QMap<QString, QString> deploymentSettings() const = 0;
};

}  // namespace engine
