#include "interceptors/shared_http_clients.h"

#include <stdexcept>

namespace {

SharedHttpClients::Source& installed() {
    static SharedHttpClients::Source source;
    return source;
}

template <class Client>
Client& from(const std::function<Client&()>& client) {
    if (!client)
        throw std::logic_error("The app's services are not running: make an AppServices before calling them");
    return client();
}

}  // namespace

void SharedHttpClients::install(Source source) {
    installed() = std::move(source);
}

HttpClient& SharedHttpClients::auth() {
    return from(installed().auth);
}

HttpClient& SharedHttpClients::mustSend() {
    return from(installed().mustSend);
}

HttpClient& SharedHttpClients::authMustSend() {
    return from(installed().authMustSend);
}

CloudFunctionsMiddleware& SharedHttpClients::functions() {
    return from(installed().functions);
}
