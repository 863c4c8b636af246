#pragma once

#include <QMap>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

// What the router knows of one matched location, handed to the pages, the
// shell builders and the guards.
struct RouterState {
    // Path, query and fragment of the location.
    QUrl uri;
    // The matched route's name; empty for a shell.
    QString name;
    // The matched route's whole pattern, parameters left as they are: /orders/:orderId.
    QString fullPath;
    QMap<QString, QString> pathParameters;
    // Whatever the navigation carried along; invalid when nothing.
    QVariant extra;
    // Tells one page instance from another.
    QString pageKey;

    // The location as text: path, then query and fragment when present.
    QString location() const { return uri.toString(QUrl::FullyEncoded); }
    QStringList pathSegments() const { return uri.path().split(QLatin1Char('/'), Qt::SkipEmptyParts); }
    bool hasQueryItem(const QString& key) const { return QUrlQuery(uri).hasQueryItem(key); }
    QString queryParameter(const QString& key) const {
        return QUrlQuery(uri).queryItemValue(key, QUrl::FullyDecoded);
    }
};

// A page's content that follows its location: the router hands it the new
// state when the location changes and the page stays (another query, another
// extra object).
class RoutedContent {
public:
    virtual ~RoutedContent() = default;
    virtual void didUpdateRouterState(const RouterState& state) = 0;
};
