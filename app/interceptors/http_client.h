#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

#include "interceptors/http_method.h"
#include "interceptors/http_request.h"
#include "interceptors/http_response.h"
#include "interceptors/http_time_limits.h"
#include "interceptors/interceptor.h"

// Options of one client.
struct BaseOptions {
    // Put before every path that is not a full address; empty: none.
    QString baseUrl;
    int maxRedirects = 5;
    // How long a call may take until its request has gone out, and until its
    // whole answer has arrived; unset: the deployment's, read at each call.
    std::optional<std::chrono::milliseconds> connectTimeout = std::nullopt;
    std::optional<std::chrono::milliseconds> transferTimeout = std::nullopt;

    // The limits a call starts with.
    HttpTimeLimits timeLimits() const;
};

// Our HTTP client over Qt's network access: requests pass the client's
// interceptors in order, go out, and their response or error passes them in
// order again. A status from 200 to 299 is a success; any other fails the
// call with an HttpError carrying the response. A call that runs past one of
// its time limits is aborted and fails as a connection error naming the
// limit. Made and used on the UI thread. Copies made with copyWith share the
// interceptor list (the same objects, in the same order) and the transport.
class HttpClient {
    struct Shared;

public:
    using Interceptors = QList<std::shared_ptr<Interceptor>>;

    explicit HttpClient(BaseOptions options = {});

    const BaseOptions& options() const { return options_; }
    // The list the interceptors are added to; shared by every copy.
    Interceptors& interceptors() const;
    // Another base address, the same interceptors and transport.
    HttpClient copyWith(QString baseUrl) const;

    // A request on this client's base address, with JSON as its content type.
    HttpRequest newRequest(QString path, HttpMethod method = HttpMethod::get) const;
    // Runs the request through the interceptors and the network. Fails with HttpError.
    QCoro::Task<HttpResponse> fetch(HttpRequest request) const;
    // Sends the request on this client's transport with its default options,
    // past the interceptors. Fails with HttpError.
    QCoro::Task<HttpResponse> send(HttpRequest request) const;

    // Sends a failed request once more, past the interceptors, to the same
    // full address: its method, body, query, headers (with its content type)
    // and extra values; this client's defaults for everything else.
    QCoro::Task<HttpResponse> resend(const HttpRequest& failed) const;

    // A handle that does not keep the client alive: an interceptor holds one
    // to the client that holds the interceptor.
    class Weak {
    public:
        std::optional<HttpClient> lock() const;

    private:
        friend class HttpClient;
        Weak(std::weak_ptr<Shared> shared, BaseOptions options)
            : shared_(std::move(shared)), options_(std::move(options)) {}
        std::weak_ptr<Shared> shared_;
        BaseOptions options_;
    };
    Weak weak() const { return Weak(shared_, options_); }

private:
    HttpClient(std::shared_ptr<Shared> shared, BaseOptions options)
        : shared_(std::move(shared)), options_(std::move(options)) {}

    std::shared_ptr<Shared> shared_;
    BaseOptions options_;
};
