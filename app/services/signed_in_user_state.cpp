/*
 * Cancels the three subscriptions before closing the subjects that listeners watch.
 */
#include "services/signed_in_user_state.h"

SignedInUserState::~SignedInUserState() {
    document.cancel();
    accounts.cancel();
    accountFeed.cancel();
    user.close();
    account.close();
}
