/*
 * Translates the method enum into the verb bytes of a request.
 */
#include "interceptors/http_method.h"

QByteArray verbOf(HttpMethod method) {
    switch (method) {
        case HttpMethod::get:
            return QByteArrayLiteral("GET");
        case HttpMethod::post:
            return QByteArrayLiteral("POST");
    }
    // Reached only by a value outside the enum.
    return QByteArrayLiteral("GET");
}
