#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "backend/backend_thread.h"
#include "backend/deployment_settings.h"
#include "engine/plugins/backend_core_plugin.h"

namespace backend {
class FunctionsServer;
}

namespace plugins {

// The back end's core as the logic starts it: reads the deployment's
// settings and runs the cloud functions and the messaging service on
// loopback, over the same back end as the other bridges.
class BackendCoreBridge : public engine::BackendCorePlugin {
public:
    BackendCoreBridge(QString deploymentFile, std::shared_ptr<backend::BackendThread> backend);
    // Starts a back end of its own: dataFolder holds the accounts and the
    // files; documentsFile is the document store's file.
    BackendCoreBridge(QString deploymentFile, QString dataFolder, QString documentsFile);
    ~BackendCoreBridge() override;

    // The embedded back end has one project, its deployment's: the options
    // name a project only for a remote back end, so they are not read here.
    QCoro::Task<> initializeApp(engine::BackendOptions options) override;
    bool isInitialized() const override;
    QString functionsBaseUrl() const override;
    // Empty until the back end has started.
    QMap<QString, QString> deploymentSettings() const override;

    // Called with the functions' base address once the back end has started
    // (at once when it already has), so the host can pass it on.
    void onStarted(std::function<void(const QString& baseUrl)> callback);

private:
    void stop();

    QString deploymentFile_;
    std::shared_ptr<backend::BackendThread> backend_;
    backend::DeploymentSettings settings_;
    std::unique_ptr<backend::FunctionsServer> server_;
    QString baseUrl_;
    std::vector<std::function<void(const QString&)>> startedCallbacks_;
    // Ends the quit connection and the back end's answers with the bridge.
    QObject lifetime_;
};

}  // namespace plugins
