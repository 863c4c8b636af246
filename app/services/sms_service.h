#pragma once

#include <qcoro/qcorotask.h>

#include "interceptors/http_client.h"
#include "models/product_request.h"

// Asks the product's messaging service to send a client the SMS reminder of
// a request. The messaging service records what it sent; this writes nothing.
class SMSService {
public:
    // The same request once the service has sent the reminder. Fails with
    // "No SMS gateway is set up" when the service has none, with "The SMS
    // was not sent" when its answer's "sms" is otherwise not a number above
    // 0, and with the client's HttpError when the call itself fails.
    static QCoro::Task<ProductRequest> sendNotification2Client(ProductRequest request);

private:
    // The signed-in user's client on the messaging service's address, as it
    // is known at the first send.
    static HttpClient& _client();
};
