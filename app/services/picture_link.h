#pragma once

#include <QString>
#include <QtGlobal>

class QUrl;

// Which picture links read from shared documents (store logos, avatars,
// product photos) the app fetches, on screen and in printed documents alike.
// The back end hands out its files as http links of its own server, so its
// links and other web pictures (http, https) are fetched; a local file or
// any other scheme never is, whoever wrote the link. A picture is read up to
// kMaxBytes and dropped as soon as more arrives.
class PictureLink {
public:
    static constexpr qint64 kMaxBytes = 10 * 1024 * 1024;

    static bool mayFetch(const QUrl& link);
    static bool mayFetch(const QString& link);
};
