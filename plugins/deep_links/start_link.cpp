/*
 * Takes the first fitting argument unchanged; a plain path such as "orders/42" parses as valid but
 * has no scheme.
 */
#include "plugins/deep_links/start_link.h"

#include <QUrl>

namespace plugins {

std::optional<QString> startLink(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (argument.startsWith('-')) continue;
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty()) return argument;
    }
    return std::nullopt;
}

}  // namespace plugins
