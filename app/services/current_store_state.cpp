/*
 * Seeds the persisted store choice from shared preferences when the state is made, and ends the
 * derived values with it.
 */
#include "services/current_store_state.h"

#include "services/resp.h"
#include "services/store_service.h"

namespace {

std::optional<QString> storedId() {
    try {
        return Resp::firstValueFromSharedPreferences<QString>(QString::fromLatin1(StoreService::kStoreIdKey));
    } catch (const std::exception&) {
        return std::nullopt;  // the persisted value reports the failure on its stream
    }
}

}  // namespace

CurrentStoreState::CurrentStoreState()
    : localId(QString::fromLatin1(StoreService::kStoreIdKey), storedId()) {}

CurrentStoreState::~CurrentStoreState() {
    // Feeds are cancelled first, so nothing they carry can arrive at a closed subject.
    storeFeed.cancel();
    idFeed.cancel();
    store.close();
    id.close();
}
