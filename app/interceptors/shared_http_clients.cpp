/*
 * Keeps one set of client getters for the whole process. Each accessor looks up its getter at the
 * time of the call, so a newly installed source takes effect at once.
 */
#include "interceptors/shared_http_clients.h"

#include <stdexcept>

namespace {

SharedHttpClients::Source& installedClients() {
    // Built on first use, so it does not depend on the initialization order of other files.
    static SharedHttpClients::Source source;
    return source;
}

template <class Client>
Client& sharedFrom(const std::function<Client&()>& client) {
    // Checked for each getter on its own: a source with only some of them filled in still serves
    // those.
    if (!client)
        throw std::logic_error("The app's services are not running: make an AppServices before calling them");
    return client();
}

}  // namespace

void SharedHttpClients::install(Source source) {
    installedClients() = std::move(source);
}

HttpClient& SharedHttpClients::auth() {
    return sharedFrom(installedClients().auth);
}

HttpClient& SharedHttpClients::mustSend() {
    return sharedFrom(installedClients().mustSend);
}

HttpClient& SharedHttpClients::authMustSend() {
    return sharedFrom(installedClients().authMustSend);
}

CloudFunctionsMiddleware& SharedHttpClients::functions() {
    return sharedFrom(installedClients().functions);
}
