#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>
#include <QVariantMap>
#include <utility>

// One request as the HTTP client and its interceptors pass it along. The
// header names are matched without regard to case; the content type is the
// "content-type" header itself, so both always agree.
struct HttpRequest {
    QByteArray method = QByteArrayLiteral("GET");
    // The client's base address; ignored when the path is a full address.
    QString baseUrl;
    QString path;
    // A map or a list goes out as JSON, a QByteArray as it is, anything else as its text; null sends no body.
    QVariant body;
    QUrlQuery queryParameters;
    QList<std::pair<QString, QString>> headers;
    // Values for the interceptors only; never sent.
    QVariantMap extra;

    // The value of the header, empty when it is not set.
    QString header(const QString& name) const;
    // Replaces any header of that name.
    void setHeader(const QString& name, const QString& value);
    void removeHeader(const QString& name);
    QString contentType() const { return header(QStringLiteral("content-type")); }
    void setContentType(const QString& type) { setHeader(QStringLiteral("content-type"), type); }

    // The path when it is a full address already, else the base address followed by the path.
    QString address() const;
    // The address with the query parameters.
    QUrl uri() const;
};
