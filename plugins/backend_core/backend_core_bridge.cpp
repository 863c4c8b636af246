#include "plugins/backend_core/backend_core_bridge.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <stdexcept>

#include "backend/functions_server.h"
#include "backend/owner_only.h"

namespace plugins {

BackendCoreBridge::BackendCoreBridge(QString deploymentFile, QString dataFolder, QString documentsFile)
    : deploymentFile_(std::move(deploymentFile)),
      dataFolder_(std::move(dataFolder)),
      documentsFile_(std::move(documentsFile)) {
    // The server thread must end while the stores it holds are still there.
    if (const auto* application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, &lifetime_, [this] { stop(); });
}

BackendCoreBridge::~BackendCoreBridge() {
    stop();
}

QCoro::Task<> BackendCoreBridge::initializeApp(engine::BackendOptions /*options*/) {
    if (server_) co_return;
    // Nothing is kept from a failed start, so a later call tries again.
    backend::DeploymentSettings settings = backend::DeploymentSettings::load(deploymentFile_);
    if (!backend::makeOwnerOnlyFolder(dataFolder_) ||
        !backend::makeOwnerOnlyFolder(QFileInfo(documentsFile_).absolutePath()))
        throw std::runtime_error(
            QStringLiteral("The back end cannot make its data folder %1").arg(dataFolder_).toStdString());
    try {
        server_ = std::make_unique<backend::FunctionsServer>(dataFolder_, documentsFile_, settings);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("The back end could not start: ") + error.what());
    }
    settings_ = std::move(settings);
    baseUrl_ = server_->baseUrl();
    // A callback may add another; walk by index.
    for (std::size_t i = 0; i < startedCallbacks_.size(); ++i) startedCallbacks_[i](baseUrl_);
}

bool BackendCoreBridge::isInitialized() const {
    return server_ != nullptr;
}

QString BackendCoreBridge::functionsBaseUrl() const {
    return baseUrl_;
}

QMap<QString, QString> BackendCoreBridge::deploymentSettings() const {
    if (!server_) return {};
    QMap<QString, QString> values = settings_.publicValues();
    values.insert(QStringLiteral("functionsBaseUrl"), baseUrl_);
    return values;
}

void BackendCoreBridge::onStarted(std::function<void(const QString& baseUrl)> callback) {
    if (server_) callback(baseUrl_);
    startedCallbacks_.push_back(std::move(callback));
}

void BackendCoreBridge::stop() {
    server_.reset();
    baseUrl_.clear();
}

}  // namespace plugins
