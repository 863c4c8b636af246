#include "plugins/backend_core/backend_core_bridge.h"

#include <QCoreApplication>
#include <stdexcept>

#include "backend/functions_server.h"

namespace plugins {

namespace {

[[noreturn]] void throwStartError(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("The back end could not start: ") + error.what());
    }
}

}  // namespace

BackendCoreBridge::BackendCoreBridge(QString deploymentFile, std::shared_ptr<backend::BackendThread> backend)
    : deploymentFile_(std::move(deploymentFile)), backend_(std::move(backend)) {
    // The server thread must end while the stores it works on are still there.
    if (const auto* application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, &lifetime_, [this] { stop(); });
}

BackendCoreBridge::BackendCoreBridge(QString deploymentFile, QString dataFolder, QString documentsFile)
    : BackendCoreBridge(std::move(deploymentFile),
                        backend::startBackend({.documentsFile = std::move(documentsFile),
                                               .dataFolder = std::move(dataFolder)})) {}

BackendCoreBridge::~BackendCoreBridge() {
    stop();
}

QCoro::Task<> BackendCoreBridge::initializeApp(engine::BackendOptions /*options*/) {
    if (server_) co_return;
    // Nothing is kept from a failed start, so a later call tries again.
    backend::DeploymentSettings settings = backend::DeploymentSettings::load(deploymentFile_);
    // The stores open on the back end's thread; the UI loop goes on meanwhile.
    std::exception_ptr failure;
    try {
        auto opening = backend_->run<void>(&lifetime_, [](backend::BackendStores&) {});
        co_await opening;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) throwStartError(failure);
    if (server_) co_return;  // another start ended meanwhile
    try {
        server_ = std::make_unique<backend::FunctionsServer>(backend_, settings);
    } catch (...) {
        throwStartError(std::current_exception());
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
