/*
 * Posts the ids of the request and its store to the messaging service, then judges success by the
 * count in the answer rather than by the call having gone through. The request is handed back
 * unchanged.
 */
#include "services/sms_service.h"

#include <stdexcept>

#include "services/app_services.h"

namespace {

bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return true;
        default:
            return false;
    }
}

}  // namespace

HttpClient& SMSService::_client() {
    return AppServices::current().smsClient();
}

QCoro::Task<ProductRequest> SMSService::sendNotification2Client(ProductRequest request) {
    HttpRequest message = _client().newRequest(QStringLiteral("/sms-send"), HttpMethod::post);
    message.body =
        QVariantMap{{QStringLiteral("reqID"), request.id}, {QStringLiteral("storeID"), request.storeId}};
    auto sending = _client().fetch(std::move(message));
    const HttpResponse response = co_await std::move(sending);

    // The service answers how many SMS went out; nothing sent is a failure,
    // with its reason where the service gives one.
    const QVariantMap answer = response.data.toMap();
    // An answer that is not a map becomes an empty one, so this value is invalid and the general
    // error follows.
    const QVariant sent = answer.value(QStringLiteral("sms"));
    if (isNumber(sent) && sent.toDouble() > 0) co_return request;
    if (answer.value(QStringLiteral("reason")) == QLatin1String("no-gateway"))
        throw std::runtime_error("No SMS gateway is set up");
    throw std::runtime_error("The SMS was not sent");
}
