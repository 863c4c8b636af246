/*
 * Lets a link through only when it is valid, names a host and uses http or https.
 */
#include "services/picture_link.h"

#include <QUrl>

bool PictureLink::mayFetch(const QUrl& link) {
    const QString scheme = link.scheme().toLower();
    return link.isValid() && !link.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool PictureLink::mayFetch(const QString& link) {
    // StrictMode makes malformed text invalid instead of repairing it.
    return mayFetch(QUrl(link, QUrl::StrictMode));
}
