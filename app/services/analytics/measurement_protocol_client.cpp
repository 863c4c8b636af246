/*
 * Wraps a named event in JSON and posts it under the stored user id and this run's session.
 * start() must come first, because sendEvent() throws without a user id.
 */
#include "services/analytics/measurement_protocol_client.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include "engine/local_settings.h"
#include "services/web/web_service_client.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Analytics must never hold up the caller for long.
constexpr std::chrono::seconds kTransferTimeout(5);

}  // namespace

MeasurementProtocolClient::MeasurementProtocolClient(QUrl collectUrl, QString measurementId,
                                                     QString apiSecret)
    : collectUrl_(std::move(collectUrl)),
      measurementId_(std::move(measurementId)),
      apiSecret_(std::move(apiSecret)) {}

void MeasurementProtocolClient::start() {
    auto& settings = engine::LocalSettings::instance();
    QString userId = settings.value(QString::fromLatin1(kUserIdKey)).toString();
    if (userId.isEmpty()) {
        userId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        settings.setValue(QString::fromLatin1(kUserIdKey), userId);
    }
    sessionId_ = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    // Set last, since isStarted() tests it: if the settings throw above, the client stays
    // unstarted.
    userId_ = userId;
}

QCoro::Task<> MeasurementProtocolClient::sendEvent(QString name, QVariantMap params) const {
    // Thrown inside the coroutine, so the caller meets it when awaiting the task.
    if (!isStarted()) throw std::logic_error("The analytics client has not started");
    // Replaces a session_id the caller may have passed.
    params.insert(u"session_id"_s, sessionId_);
    const QJsonObject event{{u"name"_s, name}, {u"params"_s, QJsonObject::fromVariantMap(params)}};
    // The launch event becomes client_id beside an events array of one object, with name
    // app_launch and params holding platform and session_id.
    const QJsonObject payload{{u"client_id"_s, userId_}, {u"events"_s, QJsonArray{event}}};

    // The protocol takes the id and the secret in the query; error texts never show it.
    const WebServiceClient client(collectUrl_, {}, kTransferTimeout);
    auto request = client.post({}, QJsonDocument(payload).toJson(QJsonDocument::Compact), "application/json",
                               {{u"measurement_id"_s, measurementId_}, {u"api_secret"_s, apiSecret_}});
    co_await request;
}

QCoro::Task<> MeasurementProtocolClient::screenView(QString screenName) const {
    auto sending = sendEvent(u"screen_view_cust"_s, {{u"screen_name"_s, screenName}});
    co_await sending;
}
