#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QVariant>

#include "interceptors/c_fun_ruturn_result.h"
#include "interceptors/http_client.h"
#include "interceptors/http_method.h"

class CloudFunctionsMiddleware;

// One cloud function, ready to be called.
class HttpsCallable {
public:
    // Sends the payload (a map goes out as JSON; null sends no body) and gives
    // the function's JSON object. Fails with the HTTP client's error, or with
    // "Failed to fetch remote config" when the answer is not status 200 with
    // a JSON object.
    QCoro::Task<CFunRuturnResult> operator()(QVariant payload = {}) const;

    const QString& name() const { return name_; }

private:
    friend class CloudFunctionsMiddleware;
    HttpsCallable(const CloudFunctionsMiddleware& functions, QString name, bool auth, HttpMethod method)
        : functions_(&functions), name_(std::move(name)), auth_(auth), method_(method) {}

    const CloudFunctionsMiddleware* functions_;
    QString name_;
    bool auth_;
    HttpMethod method_;
};

// The caller of the back end's cloud functions, on the functions' base
// address: a plain client and one that carries the user's token.
class CloudFunctionsMiddleware {
public:
    // The app services' caller, made on first use with the back end's functions address.
    static CloudFunctionsMiddleware& instance();

    explicit CloudFunctionsMiddleware(const QString& baseUrl);

    // The function of that name, called on the client with the token when auth is true.
    HttpsCallable httpsCallable(const QString& name, bool auth = true,
                                HttpMethod method = HttpMethod::get) const;

    const QString& baseUrl() const { return baseUrl_; }
    // Moves both clients to another base address; callables already made follow.
    void setBaseUrl(const QString& baseUrl);

    const HttpClient& client() const { return client_; }
    const HttpClient& authClient() const { return authClient_; }

private:
    QString baseUrl_;
    HttpClient client_;
    HttpClient authClient_;
};
