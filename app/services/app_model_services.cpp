/*
 * Answers the models' questions about the running app by handing them to the store and sign-in
 * services, and keeps no data itself. The current store and user are read at once from the latest
 * value of a feed, while documents are fetched by coroutines that have to be awaited. install()
 * needs a live AppServices, whose destructor takes the instance back.
 */
#include "services/app_model_services.h"

#include "models/json_reader.h"
#include "services/app_services.h"
#include "services/auth_service.h"
#include "services/store_service.h"

namespace {

// A document that is there but cannot be read as its model counts as absent.
template <class T>
QCoro::Task<std::optional<T>> absentWhenUnreadable(QCoro::Task<std::optional<T>> reading) {
    // Stays empty only on a FormatError; other errors still reach whoever awaits the task.
    std::optional<T> found;
    try {
        found = co_await std::move(reading);
    } catch (const FormatError&) {
    }
    co_return found;
}

}  // namespace

void AppModelServices::install() {
    ModelServices::setInstance(&AppServices::current().modelServices());
}

std::optional<QString> AppModelServices::selectedStoreId() const {
    return StoreService::storeIDValue();
}

std::optional<Store> AppModelServices::currentStore() const {
    // The outer optional is empty until the feed has sent something, and the inner one may hold no
    // store; both come out as no store.
    const auto latest = StoreService::store().value();
    return latest ? *latest : std::nullopt;
}

std::optional<QString> AppModelServices::signedInUid() const {
    return AuthService::uid();
}

std::optional<User> AppModelServices::signedInUser() const {
    const auto latest = AuthService::userStream().value();
    return latest ? *latest : std::nullopt;
}

QString AppModelServices::newProductId() const {
    return StoreService::newProductId();
}

QString AppModelServices::newRequestId() const {
    return StoreService::getProductRequestNewID();
}

QString AppModelServices::newClientId() const {
    return StoreService::newClientId();
}

QString AppModelServices::newStoreId() const {
    return StoreService::newStoreID();
}

QCoro::Task<std::optional<Product>> AppModelServices::getProductById(QString productId) const {
    return absentWhenUnreadable(StoreService::getProductById(std::move(productId)));
}

QCoro::Task<std::optional<Client>> AppModelServices::getClient(QString clientId) const {
    return absentWhenUnreadable(StoreService::getClient(std::move(clientId)));
}

QCoro::Task<std::optional<User>> AppModelServices::getUser(QString uid) const {
    return absentWhenUnreadable(StoreService::getUser(std::move(uid)));
}
