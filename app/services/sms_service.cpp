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

    // The service answers how many SMS went out; nothing sent is a failure.
    const QVariant sent = response.data.toMap().value(QStringLiteral("sms"));
    if (!isNumber(sent) || !(sent.toDouble() > 0)) throw std::runtime_error("there is an error");
    co_return request;
}
