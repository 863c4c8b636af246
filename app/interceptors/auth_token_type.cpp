#include "interceptors/auth_token_type.h"

#include <stdexcept>

#include "engine/async/first_where.h"
#include "engine/plugins/sign_in_plugin.h"
#include "utils/platform_plugins.h"

namespace {

// Completes once an account with a non-empty uid is signed in (at once when
// one is); fails when none is within the limit, so that one call made while
// signed out does not hold up the calls queued behind it for ever.
QCoro::Task<> signedIn(engine::SignInPlugin& signIn, std::chrono::milliseconds limit) {
    try {
        auto found = engine::firstWhere<std::optional<engine::SignInAccount>>(
            signIn.accountChanges(),
            [](const std::optional<engine::SignInAccount>& account) {
                return account && !account->uid.isEmpty();
            },
            limit);
        co_await std::move(found);
    } catch (const engine::TimeoutError&) {
        throw std::runtime_error("No user is signed in");
    }
}

}  // namespace

QCoro::Task<QString> AuthTokenType::getToken(bool refresh) const {
    engine::SignInPlugin* signIn = signIn_ ? signIn_ : PlatformPlugins::signIn();
    if (!signIn) throw std::runtime_error("The sign-in service is not available");
    auto waitForUser = signedIn(*signIn, signInWait_);
    co_await std::move(waitForUser);
    auto asking = signIn->idToken(refresh);
    const QString token = co_await std::move(asking);
    co_return QStringLiteral("Bearer ") + token;
}
