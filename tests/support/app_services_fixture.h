#pragma once

#include <QCoreApplication>
#include <QString>

#include "interceptors/auth_interceptor.h"
#include "interceptors/cloud_functions_middleware.h"
#include "interceptors/must_send_inter_septor.h"
#include "services/app_services.h"

namespace testing {

// Whether the HTTP clients get the token and retry interceptors, as at start-up.
enum class Interceptors { AsAtStartUp, None };

// Runs after the services have ended: a web request they cancelled on ending
// resumes its waiter as a queued event, and each waiter further up the chain
// (a shared lookup, the field that asked it) takes one more. Those events run
// here, so no coroutine is left waiting when the test program ends.
struct RunCancelledWaiters {
    ~RunCancelledWaiters() {
        constexpr int kLongestChain = 8;
        for (int hop = 0; hop < kLongestChain; ++hop) QCoreApplication::sendPostedEvents();
    }
};

// The app's services for one test case, fresh, with the cloud functions on
// the given address when one is given. Everything they made ends with the
// fixture. Make it after the back end it talks to, so it ends first.
class AppServicesFixture : private RunCancelledWaiters {
public:
    explicit AppServicesFixture(const QString& functionsBaseUrl = {},
                                Interceptors interceptors = Interceptors::AsAtStartUp) {
        if (interceptors == Interceptors::AsAtStartUp) {
            AuthInterceptor::init();
            MustSendInterSeptor::init();
        }
        if (!functionsBaseUrl.isEmpty()) CloudFunctionsMiddleware::instance().setBaseUrl(functionsBaseUrl);
    }

    AppServices services;
};

}  // namespace testing
