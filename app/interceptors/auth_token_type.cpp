#include "interceptors/auth_token_type.h"

#include <stdexcept>

#include "engine/async/completer.h"
#include "engine/plugins/sign_in_plugin.h"
#include "utils/platform_plugins.h"

namespace {

// Completes once an account with a non-empty uid is signed in (at once when one is).
QCoro::Task<> signedIn(engine::SignInPlugin& signIn) {
    engine::Completer<void> found;
    engine::Subscription subscription = signIn.accountChanges().listen(
        [found](const std::optional<engine::SignInAccount>& account) mutable {
            if (account && !account->uid.isEmpty()) found.complete();
        },
        [found](const std::exception_ptr& error) mutable { found.completeError(error); });
    auto waiting = found.future();
    co_await std::move(waiting);
}

}  // namespace

QCoro::Task<QString> AuthTokenType::getToken(bool refresh) const {
    engine::SignInPlugin* signIn = signIn_ ? signIn_ : PlatformPlugins::signIn();
    if (!signIn) throw std::runtime_error("The sign-in service is not available");
    auto waitForUser = signedIn(*signIn);
    co_await std::move(waitForUser);
    auto asking = signIn->idToken(refresh);
    const QString token = co_await std::move(asking);
    co_return QStringLiteral("Bearer ") + token;
}
