#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

#include "interceptors/http_request.h"

// A server's answer: its status, headers and the decoded body (a JSON body as
// maps, lists and values; any other body as text; nothing as null).
struct HttpResponse {
    HttpRequest request;
    int statusCode = 0;
    QList<std::pair<QString, QString>> headers;
    QVariant data;

    QString header(const QString& name) const;
};
