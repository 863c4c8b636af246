#pragma once

#include <optional>

#include "engine/async/subscription.h"
#include "mixin/mixin_errors.h"
#include "mixin/page_lifecycle_log.h"
#include "models/store.h"
#include "services/store_service.h"

// The current store as a field, kept in line with StoreService::store().
template <class Base>
class StoreMixin : public Base {
public:
    using Base::Base;

    // The store, where the guards promise one.
    const Store& mustStore() const {
        if (!store) throw MissingValueError("No store is chosen");
        return *store;
    }

    // Rebuilds only while the page is in the screen tree.
    void setState(const std::function<void()>& fn = {}) override {
        if (!this->mounted()) return;
        Base::setState(fn);
    }

protected:
    void initState() override {
        store = latest();
        qCDebug(pageLifecycleLog) << "store subscription";
        storeSubscription = StoreService::store().stream().listen(
            [this](const std::optional<Store>& value) { onStoreChnage(value); }, printMixinError);
        Base::initState();
    }

    void dispose() override {
        storeSubscription.cancel();
        qCDebug(pageLifecycleLog) << "store subscription cancelled";
        Base::dispose();
    }

    virtual void onStoreChnage(std::optional<Store> value) {
        store = std::move(value);
        setState();
    }

    std::optional<Store> store = latest();

private:
    static std::optional<Store> latest() { return StoreService::store().value().value_or(std::nullopt); }

    engine::Subscription storeSubscription;
};
