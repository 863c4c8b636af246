#include "backend/functions_server.h"

#include <httplib.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "backend/access_rules.h"
#include "backend/accounts/account_error.h"
#include "backend/document_store.h"
#include "backend/file_store.h"
#include "backend/value_codec.h"
#include "engine/database/database_error.h"

namespace backend {

using engine::db::DatabaseError;
using engine::db::ErrorCode;

namespace {

constexpr auto jsonType = "application/json";

void sendJson(httplib::Response& res, const QJsonObject& body, int status = 200) {
    res.status = status;
    res.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(), jsonType);
}

// Refusals carry the status again and a message people can read.
void sendError(httplib::Response& res, int status, const QString& message) {
    sendJson(res, QJsonObject{{"code", status}, {"message", message}}, status);
}

int statusOf(ErrorCode code) {
    switch (code) {
        case ErrorCode::PermissionDenied:
            return 403;
        case ErrorCode::NotFound:
            return 404;
        case ErrorCode::InvalidArgument:
            return 400;
        default:
            return 500;
    }
}

// Runs a handler, turning what it throws into an answer instead of letting
// the server report the exception text to the caller.
template <class Handler>
void answer(httplib::Response& res, Handler handler) {
    try {
        handler();
    } catch (const DatabaseError& error) {
        const int status = statusOf(error.code());
        sendError(res, status, status == 500 ? QStringLiteral("Internal error") : error.message());
    } catch (const std::exception&) {
        sendError(res, 500, QStringLiteral("Internal error"));
    }
}

}  // namespace

QMap<QString, QString> FunctionsServer::defaultRemoteSettings() {
    return {{"version", "1.0.0+10"}, {"sms_price", "0"}, {"sms_sender_url", ""}};
}

FunctionsServer::FunctionsServer(const QString& dataFolder, const QString& documentsPath,
                                 const QMap<QString, QString>& remoteSettings, AccountStore::Clock clock)
    : remoteSettings_(defaultRemoteSettings()),
      clock_(std::move(clock)),
      accounts_(std::make_unique<AccountStore>(dataFolder, clock_)),
      documents_(std::make_unique<DocumentStore>(documentsPath)),
      files_(std::make_unique<FileStore>(dataFolder, *documents_)),
      server_(std::make_unique<httplib::Server>()) {
    for (auto it = remoteSettings.constBegin(); it != remoteSettings.constEnd(); ++it)
        if (remoteSettings_.contains(it.key())) remoteSettings_[it.key()] = it.value();

    server_->Get("/fetch_remote_config",
                 [this](const httplib::Request&, httplib::Response& res) { fetchRemoteConfig(res); });
    server_->Post("/stockValue",
                  [this](const httplib::Request& req, httplib::Response& res) { stockValue(req, res); });
    server_->Get("/files/.+",
                 [this](const httplib::Request& req, httplib::Response& res) { file(req, res); });

    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw DatabaseError(ErrorCode::Unavailable, QStringLiteral("Cannot listen on 127.0.0.1"));
    files_->setBaseUrl(baseUrl());

    thread_ = std::thread([this] {
        server_->listen_after_bind();
        listenEnded_ = true;
    });
    // stop() only takes effect once the accept loop runs, so wait for it
    // here; the socket already queues connections, so this is brief.
    while (!server_->is_running() && !listenEnded_) std::this_thread::yield();
}

FunctionsServer::~FunctionsServer() {
    stop();
}

QString FunctionsServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void FunctionsServer::stop() {
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
}

void FunctionsServer::fetchRemoteConfig(httplib::Response& res) const {
    QJsonObject body;
    for (auto it = remoteSettings_.constBegin(); it != remoteSettings_.constEnd(); ++it)
        body.insert(it.key(), QJsonObject{{"defaultValue", QJsonObject{{"value", it.value()}}}});
    sendJson(res, body);
}

QString FunctionsServer::callerOf(const httplib::Request& req) const {
    static const std::string scheme = "Bearer ";
    const std::string header = req.get_header_value("Authorization");
    if (header.rfind(scheme, 0) != 0) return {};
    try {
        return accounts_->verifyToken(QString::fromStdString(header.substr(scheme.size())), clock_()).uid;
    } catch (const AccountError&) {
        return {};
    }
}

void FunctionsServer::stockValue(const httplib::Request& req, httplib::Response& res) {
    const std::lock_guard lock(storesMutex_);
    answer(res, [&] {
        const QString uid = callerOf(req);
        if (uid.isEmpty())
            return sendError(res, 403, QStringLiteral("Missing, invalid or expired identity token"));

        QJsonParseError parseError;
        const QJsonDocument request =
            QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &parseError);
        if (parseError.error != QJsonParseError::NoError || !request.isObject())
            return sendError(res, 400, QStringLiteral("The body must be a JSON object"));
        const QString storeId = request.object().value("storeId").toString();
        if (storeId.isEmpty() || storeId.contains(QLatin1Char('/')))
            return sendError(res, 400, QStringLiteral("The body must name the store in \"storeId\""));

        if (!AccessRules(*documents_).roleIn(uid, storeId))
            return sendError(res, 403, QStringLiteral("The caller is not a member of the store"));

        engine::db::Query allProducts;
        allProducts.collection = QStringLiteral("stores/%1/products").arg(storeId);
        const auto products = documents_->query(allProducts);
        double total = 0;
        for (const StoredDocument& product : products) {
            const QVariant value =
                ValueCodec::decodeDocument(product.data).value(QStringLiteral("stockValue"));
            // A product without a numeric stock value adds nothing.
            if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong)
                total += value.toDouble();
        }
        sendJson(res, QJsonObject{{"stockValue", total}, {"count", qint64(products.size())}});
    });
}

void FunctionsServer::file(const httplib::Request& req, httplib::Response& res) {
    const std::lock_guard lock(storesMutex_);
    answer(res, [&] {
        // The link as issued: the target keeps the path's encoding and the token.
        const StoredFile stored = files_->read(baseUrl() + QString::fromStdString(req.target));
        res.set_content(stored.bytes.toStdString(), stored.contentType.toStdString());
    });
}

}  // namespace backend
