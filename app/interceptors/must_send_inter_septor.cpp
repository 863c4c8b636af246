/*
 * Repeats a request that was answered with 403. The error handler waits for the network, sends the
 * request again through the same client, and turns the outcome into a Resolve or a Reject. Because
 * the class is a queued interceptor, one error is handled at a time, and later ones wait until
 * that repeat has settled.
 */
#include "interceptors/must_send_inter_septor.h"

#include <QTimer>

#include "engine/async/completer.h"
#include "engine/plugins/connectivity_plugin.h"
#include "interceptors/auth_interceptor.h"
#include "interceptors/request_repeat.h"
#include "interceptors/shared_http_clients.h"
#include "utils/platform_plugins.h"

// Only a weak handle is kept: the client's interceptor list shares ownership of this object, so an
// owning handle would tie the two together in a cycle.
MustSendInterSeptor::MustSendInterSeptor(const HttpClient& client, engine::ConnectivityPlugin* connectivity)
    : client_(client.weak()), connectivity_(connectivity) {}

MustSendInterSeptor::MustSendInterSeptor(const HttpClient& client)
    : MustSendInterSeptor(client, PlatformPlugins::connectivity()) {}

HttpClient& MustSendInterSeptor::mustSendClient() {
    return SharedHttpClients::mustSend();
}

HttpClient& MustSendInterSeptor::authMustSendClient() {
    return SharedHttpClients::authMustSend();
}

// Appends without looking for earlier entries, so a second call would attach each interceptor
// twice.
void MustSendInterSeptor::init() {
    mustSendClient().interceptors().append(std::make_shared<MustSendInterSeptor>(mustSendClient()));
    HttpClient& auth = authMustSendClient();
    // Order matters: the chain runs in list order, so the token interceptor sees a request or an
    // error before the repeating one does.
    auth.interceptors().append(std::make_shared<AuthInterceptor>(auth));
    auth.interceptors().append(std::make_shared<MustSendInterSeptor>(auth));
}

QCoro::Task<Handled<HttpError>> MustSendInterSeptor::onError(HttpError error) {
    // Errors without an answer, such as a failed connection, and all other statuses are rejected
    // unchanged, with no wait and no repeat.
    if (!error.response() || error.response()->statusCode != 403) co_return Reject{std::move(error)};
    auto connecting = waitInternet();
    co_await std::move(connecting);
    auto settling = settleByRepeat(sendReq(error.request()));
    Handled<HttpError> settled = co_await std::move(settling);
    co_return settled;
}

QCoro::Task<HttpResponse> MustSendInterSeptor::sendReq(HttpRequest request) {
    return resendOn(client_, std::move(request));
}

QCoro::Task<> MustSendInterSeptor::waitInternet() {
    if (!connectivity_) co_return;
    engine::Completer<void> connected;
    // Listening before reading the state, so a change in between is not missed.
    engine::Subscription changes = connectivity_->stateChanges().listen(
        [connected](engine::ConnectivityState state) mutable {
            if (state == engine::ConnectivityState::Connected) connected.complete();
        },
        [connected](const std::exception_ptr&) mutable { connected.complete(); });
    // No change may follow when the network is already up, so waiting here would last until the
    // limit.
    if (connectivity_->state() == engine::ConnectivityState::Connected) co_return;
    // Lives in the coroutine's frame, so it is gone as soon as the wait ends.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [connected]() mutable { connected.complete(); });
    limit.start(waitInternetLimit);
    auto waiting = connected.future();
    co_await std::move(waiting);
}
