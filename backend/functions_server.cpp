#include "backend/functions_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <optional>

#include "backend/access_rules.h"
#include "backend/accounts/account_error.h"
#include "backend/document_store.h"
#include "backend/file_store.h"
#include "backend/http_server_thread.h"
#include "backend/sms_gateway.h"
#include "backend/sms_reminder.h"
#include "backend/store_deletion.h"
#include "backend/store_invitations.h"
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
        case ErrorCode::Aborted:
            return 409;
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

// The stock value is money of the store's currency, in its minor unit.
constexpr int kStockValueDecimals = 2;

const QString kBadToken = QStringLiteral("Missing, invalid or expired identity token");

// httplib serves each connection on one worker for as long as it stays open.
// The workers cover a burst of two dozen callers with room to spare, and an
// idle kept-alive connection gives its worker back after a second: any
// number of workers can be outnumbered by the connections clients keep open
// (Qt keeps up to six per host and transport), and a caller queued behind
// them would otherwise wait out httplib's five seconds.
constexpr std::size_t kFunctionsWorkers = 32;
constexpr time_t kFunctionsKeepAliveSeconds = 1;

// httplib listens with room for five connections waiting to be accepted;
// the kernel drops the opening packets of a burst beyond that, and those
// callers wait for their retry. listen() on a socket that already listens
// only resizes that queue, here to as much as the system allows.
class FunctionsHttpServer : public httplib::Server {
public:
    bool widenListenQueue() { return ::listen(svr_sock_, SOMAXCONN) == 0; }
};

// The request body as a JSON object; answers 400 and gives nothing otherwise.
std::optional<QJsonObject> jsonBody(const httplib::Request& req, httplib::Response& res) {
    QJsonParseError parseError;
    const QJsonDocument body = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &parseError);
    if (parseError.error != QJsonParseError::NoError || !body.isObject()) {
        sendError(res, 400, QStringLiteral("The body must be a JSON object"));
        return std::nullopt;
    }
    return body.object();
}

}  // namespace

// The caller of a POST and its JSON body; answers 403 for a missing, invalid
// or expired token and 400 for a body that is not a JSON object.
std::optional<FunctionsServer::SignedCall> FunctionsServer::signedCall(AccountStore& accounts,
                                                                       const httplib::Request& req,
                                                                       httplib::Response& res) const {
    QString uid = callerOf(accounts, req);
    if (uid.isEmpty()) {
        sendError(res, 403, kBadToken);
        return std::nullopt;
    }
    auto body = jsonBody(req, res);
    if (!body) return std::nullopt;
    return SignedCall{std::move(uid), std::move(*body)};
}

namespace {

// A document id named in the body; answers 400 and gives nothing when it is
// missing, not a text or not a single path segment.
std::optional<QString> idIn(const QJsonObject& body, const QString& key, httplib::Response& res) {
    const QString id = body.value(key).toString();
    if (!isDocumentId(id)) {
        sendError(res, 400, QStringLiteral("The body must name the document in \"%1\"").arg(key));
        return std::nullopt;
    }
    return id;
}

}  // namespace

FunctionsServer::FunctionsServer(std::shared_ptr<BackendThread> backend, const DeploymentSettings& settings,
                                 AccountStore::Clock clock)
    : backend_(std::move(backend)),
      settings_(settings),
      clock_(std::move(clock)),
      server_(std::make_unique<FunctionsHttpServer>()) {
    server_->Get("/fetch_remote_config",
                 [this](const httplib::Request&, httplib::Response& res) { fetchRemoteConfig(res); });
    server_->Post("/stockValue",
                  [this](const httplib::Request& req, httplib::Response& res) { stockValue(req, res); });
    server_->Post("/delete_store",
                  [this](const httplib::Request& req, httplib::Response& res) { deleteStore(req, res); });
    server_->Get("/ip2location",
                 [this](const httplib::Request& req, httplib::Response& res) { ip2location(req, res); });
    server_->Post("/sms-send",
                  [this](const httplib::Request& req, httplib::Response& res) { smsSend(req, res); });
    server_->Post("/create_invite",
                  [this](const httplib::Request& req, httplib::Response& res) { createInvite(req, res); });
    server_->Get("/files/.+",
                 [this](const httplib::Request& req, httplib::Response& res) { file(req, res); });

    server_->new_task_queue = [] { return new httplib::ThreadPool(kFunctionsWorkers); };
    server_->set_keep_alive_timeout(kFunctionsKeepAliveSeconds);
    // An answer goes out as its head and then its body: without this the
    // body waits for the client's delayed acknowledgement of the head, some
    // 40 ms on every call.
    server_->set_tcp_nodelay(true);

    // httplib's default also sets SO_REUSEPORT, which would let a second copy
    // share the port and receive half of our requests.
    server_->set_socket_options([](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    if (settings_.functionsPort > 0 && server_->bind_to_port("127.0.0.1", settings_.functionsPort))
        port_ = settings_.functionsPort;
    else
        port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw DatabaseError(ErrorCode::Unavailable, QStringLiteral("Cannot listen on 127.0.0.1"));
    if (!static_cast<FunctionsHttpServer&>(*server_).widenListenQueue())
        throw DatabaseError(ErrorCode::Unavailable, QStringLiteral("Cannot listen on 127.0.0.1"));

    serving_ = std::make_unique<HttpServerThread>(*server_);
}

FunctionsServer::FunctionsServer(const QString& dataFolder, const QString& documentsPath,
                                 const DeploymentSettings& settings, AccountStore::Clock clock)
    : FunctionsServer(
          startBackend({.documentsFile = documentsPath, .dataFolder = dataFolder, .accountsClock = clock}),
          settings, clock) {}

FunctionsServer::~FunctionsServer() {
    // The handlers end before the back end may close under them.
    stop();
}

QString FunctionsServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void FunctionsServer::stop() {
    serving_->stop();
}

template <class Work>
void FunctionsServer::onBackend(httplib::Response& res, Work work) {
    answer(res, [&] { backend_->call<void>([&](BackendStores& stores) { work(stores); }); });
}

void FunctionsServer::fetchRemoteConfig(httplib::Response& res) const {
    QJsonObject body;
    for (const char* key : {"version", "sms_price", "sms_sender_url"}) {
        QString value = settings_.remoteSettings.value(QLatin1String(key));
        // Without an address of its own, the app's SMS client reaches the messaging service here.
        if (value.isEmpty() && QLatin1String(key) == QLatin1String("sms_sender_url")) value = baseUrl();
        body.insert(QLatin1String(key), QJsonObject{{"defaultValue", QJsonObject{{"value", value}}}});
    }
    sendJson(res, body);
}

QString FunctionsServer::callerOf(AccountStore& accounts, const httplib::Request& req) const {
    static const std::string scheme = "Bearer ";
    const std::string header = req.get_header_value("Authorization");
    if (header.rfind(scheme, 0) != 0) return {};
    try {
        return accounts.verifyToken(QString::fromStdString(header.substr(scheme.size())), clock_()).uid;
    } catch (const AccountError&) {
        return {};
    }
}

void FunctionsServer::stockValue(const httplib::Request& req, httplib::Response& res) {
    onBackend(res, [&](BackendStores& stores) {
        const auto call = signedCall(stores.accounts(), req, res);
        if (!call) return;
        const auto& [uid, body] = *call;
        const auto id = idIn(body, QStringLiteral("storeId"), res);
        if (!id) return;
        const QString& storeId = *id;

        // Added up by the database, as money: each product's stock value in
        // minor units, so the sum is exact in decimal (0.1 and 0.2 make 0.3).
        // A product without a numeric stock value adds nothing.
        engine::db::AggregateQuery stock;
        stock.query.collection = QStringLiteral("stores/%1/products").arg(storeId);
        stock.figures = {{engine::db::AggregateFigure::Kind::MinorUnitSum, QStringLiteral("stockValue"),
                          kStockValueDecimals},
                         {engine::db::AggregateFigure::Kind::Count, {}}};
        // The figure tells what the products are worth: only those who may
        // read the products get it (permission-denied, as a read would be).
        AccessRules(stores.documents()).checkQuery(uid, stock.query, false);
        const QVariantList figures = stores.documents().aggregate(stock).rows.value(0);
        const double value = double(figures.value(0).toLongLong()) / std::pow(10.0, kStockValueDecimals);
        sendJson(res, QJsonObject{{"stockValue", value}, {"count", figures.value(1).toLongLong()}});
    });
}

void FunctionsServer::deleteStore(const httplib::Request& req, httplib::Response& res) {
    onBackend(res, [&](BackendStores& stores) {
        const auto call = signedCall(stores.accounts(), req, res);
        if (!call) return;
        const auto& [uid, body] = *call;
        const auto storeId = idIn(body, QStringLiteral("store_id"), res);
        if (!storeId) return;

        StoreDeletion(stores.documents(), stores.files(baseUrl())).deleteStore(uid, *storeId);
        sendJson(res, QJsonObject{{"code", 200}, {"message", QStringLiteral("The store was deleted")}});
    });
}

void FunctionsServer::ip2location(const httplib::Request& req, httplib::Response& res) {
    onBackend(res, [&](BackendStores& stores) {
        if (callerOf(stores.accounts(), req).isEmpty()) return sendError(res, 403, kBadToken);
        if (!settings_.hasDefaultPlace())
            return sendError(res, 503, QStringLiteral("No location is known offline"));
        QJsonObject place{{"country_code", settings_.defaultCountryCode},
                          {"latitude", settings_.defaultLatitude},
                          {"longitude", settings_.defaultLongitude}};
        if (!settings_.defaultCurrency.isEmpty()) place.insert("currency_code", settings_.defaultCurrency);
        if (!settings_.defaultCity.isEmpty()) place.insert("city_name", settings_.defaultCity);
        sendJson(res, place);
    });
}

// Checks and reads on the back end, calls the gateway from the server's
// thread (a slow gateway must not hold up the back end), then records the
// reminder on the back end again.
void FunctionsServer::smsSend(const httplib::Request& req, httplib::Response& res) {
    const auto notSent = [&res] { sendJson(res, QJsonObject{{"sms", 0}}); };
    // The app tells the user why, where it is nothing to retry.
    const auto noGateway = [&res] { sendJson(res, QJsonObject{{"sms", 0}, {"reason", "no-gateway"}}); };
    const SmsGateway gateway(settings_.smsGatewayUrl, settings_.smsGatewayToken);
    QString requestPath;
    std::optional<SmsReminder> reminder;
    bool checked = false;
    onBackend(res, [&](BackendStores& stores) {
        const auto call = signedCall(stores.accounts(), req, res);
        if (!call) return;
        const auto& [uid, body] = *call;
        const auto requestId = idIn(body, QStringLiteral("reqID"), res);
        if (!requestId) return;
        const auto storeId = idIn(body, QStringLiteral("storeID"), res);
        if (!storeId) return;

        requestPath = QStringLiteral("stores/%1/requests/%2").arg(*storeId, *requestId);
        AccessRules(stores.documents()).checkRead(uid, requestPath);
        const auto request = stores.documents().get(requestPath);
        if (!request) return sendError(res, 404, QStringLiteral("No request %1").arg(*requestId));
        if (!gateway.isConfigured()) return noGateway();

        const auto store = stores.documents().get(QStringLiteral("stores/") + *storeId);
        reminder.emplace(ValueCodec::decodeDocument(request->data),
                         store ? ValueCodec::decodeDocument(store->data) : QVariantMap(),
                         QDateTime::currentDateTimeUtc());
        if (reminder->phoneNumber().isEmpty()) return notSent();
        checked = true;
    });
    if (!checked) return;

    if (!gateway.send(reminder->phoneNumber(), reminder->text())) return notSent();
    const QDateTime sentAt = QDateTime::currentDateTimeUtc();

    onBackend(res, [&](BackendStores& stores) {
        // Counted on the entries stored now: the app may have saved the request while the gateway worked.
        const auto request = stores.documents().get(requestPath);
        if (!request)
            return sendError(res, 404,
                             QStringLiteral("The SMS was sent, but its request was deleted meanwhile"));
        const QVariant stored = ValueCodec::decodeDocument(request->data).value(QStringLiteral("sms"));
        const engine::db::Write record{engine::db::WriteKind::Merge, requestPath,
                                       reminder->record(sentAt, stored)};
        stores.documents().commit(
            {record}, [](const engine::db::Write&, const std::optional<QVariantMap>& before,
                         const std::optional<QVariantMap>& after) {
                if (!before || after->value("sms").toMap().size() != after->value("smsSent").toLongLong())
                    throw DatabaseError(
                        ErrorCode::Aborted,
                        QStringLiteral("The SMS was sent, but its request changed while it was recorded"));
            });
        sendJson(res, QJsonObject{{"sms", 1}});
    });
}

// A manager or above asks for the token of an invitation link to its store,
// offering a role up to its own.
void FunctionsServer::createInvite(const httplib::Request& req, httplib::Response& res) {
    onBackend(res, [&](BackendStores& stores) {
        const auto call = signedCall(stores.accounts(), req, res);
        if (!call) return;
        const auto& [uid, body] = *call;
        const auto storeId = idIn(body, QStringLiteral("storeId"), res);
        if (!storeId) return;
        const qint64 now = clock_();
        const QString token =
            StoreInvitations(stores.documents()).issue(uid, *storeId, body.value("role").toString(), now);
        sendJson(res, QJsonObject{{"token", token}, {"expires", now + StoreInvitations::lifetime}});
    });
}

void FunctionsServer::file(const httplib::Request& req, httplib::Response& res) {
    onBackend(res, [&](BackendStores& stores) {
        // The link as issued: the target keeps the path's encoding and the token.
        const StoredFile stored =
            stores.files(baseUrl()).read(baseUrl() + QString::fromStdString(req.target));
        res.set_content(stored.bytes.toStdString(), stored.contentType.toStdString());
    });
}

}  // namespace backend
