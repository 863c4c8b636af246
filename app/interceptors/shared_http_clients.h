#pragma once

#include <functional>

class CloudFunctionsMiddleware;
class HttpClient;

// The HTTP clients the whole app shares. The service context puts its own here
// while it runs, so the interceptors reach them without knowing the services.
class SharedHttpClients {
public:
    struct Source {
        std::function<HttpClient&()> auth;
        std::function<HttpClient&()> mustSend;
        std::function<HttpClient&()> authMustSend;
        std::function<CloudFunctionsMiddleware&()> functions;
    };

    // An empty source takes them away again.
    static void install(Source source);
    // Each throws std::logic_error while no service context runs.
    static HttpClient& auth();
    static HttpClient& mustSend();
    static HttpClient& authMustSend();
    static CloudFunctionsMiddleware& functions();
};
