/*
 * Resolves locations to chains of routes, and route names back to locations. match walks the tree
 * depth first through matchBelow, which collects one Step per route on the way, then turns the
 * steps into RouteMatch entries with their states. namedLocation goes the other way: findNamed
 * rebuilds the full pattern of a name, and the parameters are filled into it. Both directions join
 * patterns with joinPattern, and shells add no path segments in either.
 */
#include "routing/route_tree.h"

#include <QUrlQuery>
#include <stdexcept>

namespace {

// Joins a parent's pattern and a child's path; a child written with a
// leading "/" lies under its parent all the same.
QString joinPattern(const QString& parent, const QString& path) {
    // Empty pieces are skipped, so "/" with "orders" and "/" with "/orders" both give "/orders".
    QStringList pieces = parent.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    pieces += path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return QLatin1Char('/') + pieces.join(QLatin1Char('/'));
}

bool isParameter(const QString& segment) {
    return segment.startsWith(QLatin1Char(':'));
}

}  // namespace

// One route on the way down: the stack its page goes on, the pattern up to it, and how many
// location segments are used up so far.
struct RouteTree::Step {
    const RouteBase* route;
    QString navigatorKey;
    int branch = -1;
    QString pattern;
    int consumed = 0;
};

RouterState RouteMatchList::topState() const {
    if (!matches.empty()) return matches.back().state;
    // With no matches only the location and extra are known; the other fields keep their defaults.
    RouterState state;
    state.uri = uri;
    state.extra = extra;
    return state;
}

RouteTree::RouteTree(std::vector<std::shared_ptr<RouteBase>> routes, QString rootNavigatorKey)
    : routes_(std::move(routes)), rootKey_(std::move(rootNavigatorKey)) {}

// Returns true with the whole chain in steps, or false with steps as it was on entry, since each
// failed try pops what it pushed. Siblings are tried in order and the first full match wins, so
// ":orderId" listed before "new" would take "/orders/new" for itself.
bool RouteTree::matchBelow(const std::vector<std::shared_ptr<RouteBase>>& routes, const QStringList& segments,
                           int consumed, const QString& pattern, const QString& navigatorKey,
                           std::vector<Step>& steps) const {
    for (const std::shared_ptr<RouteBase>& node : routes) {
        if (const auto* page = dynamic_cast<const GoRoute*>(node.get())) {
            const QStringList own = page->path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
            // Guards the segments.at call below against running past the end.
            if (consumed + own.size() > segments.size()) continue;
            bool fits = true;
            for (int i = 0; i < own.size() && fits; ++i) {
                const QString& wanted = own.at(i);
                const QString& given = segments.at(consumed + i);
                fits =
                    isParameter(wanted) ? !given.isEmpty() : wanted.compare(given, Qt::CaseInsensitive) == 0;
            }
            if (!fits) continue;
            const QString full = joinPattern(pattern, page->path);
            const int reached = consumed + static_cast<int>(own.size());
            steps.push_back({page, navigatorKey, -1, full, reached});
            // For /orders/42, "orders" reaches 1 of 2 segments and the search goes on below it;
            // its child ":orderId" reaches 2 and ends it. A page that uses up the path wins
            // without its children being tried.
            if (reached == segments.size()) return true;
            if (matchBelow(page->routes, segments, reached, full, navigatorKey, steps)) return true;
            steps.pop_back();
        } else if (const auto* shell = dynamic_cast<const ShellRoute*>(node.get())) {
            steps.push_back({shell, navigatorKey, -1, pattern, consumed});
            // The shell's own page goes on the outer stack, the pages below it on the shell's
            // stack.
            if (matchBelow(shell->routes, segments, consumed, pattern, shell->navigatorKey, steps))
                return true;
            steps.pop_back();
        } else if (const auto* stateful = dynamic_cast<const StatefulShellRoute*>(node.get())) {
            for (size_t b = 0; b < stateful->branches.size(); ++b) {
                const StatefulShellBranch& branch = stateful->branches[b];
                steps.push_back({stateful, navigatorKey, static_cast<int>(b), pattern, consumed});
                if (matchBelow(branch.routes, segments, consumed, pattern, branch.navigatorKey, steps))
                    return true;
                steps.pop_back();
            }
        }
    }
    return false;
}

std::optional<RouteMatchList> RouteTree::match(const QUrl& location, const QVariant& extra) const {
    const QStringList segments =
        location.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    std::vector<Step> steps;
    if (!matchBelow(routes_, segments, 0, QStringLiteral("/"), rootKey_, steps)) return std::nullopt;

    RouteMatchList list;
    list.uri = location;
    list.extra = extra;
    list.fullPath = steps.back().pattern;
    // The last step is a page that used up every segment, so pattern and location have equally
    // many and share an index: /orders/:orderId against /orders/42 gives orderId = 42.
    const QStringList patternSegments = list.fullPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < patternSegments.size(); ++i)
        if (isParameter(patternSegments.at(i)))
            list.pathParameters.insert(patternSegments.at(i).mid(1), segments.at(i));

    for (const Step& step : steps) {
        RouteMatch match;
        match.route = step.route;
        match.navigatorKey = step.navigatorKey;
        match.branch = step.branch;
        match.state.uri = location;
        match.state.extra = extra;
        // Outer pages and shells get the parameters of the whole location too, including those
        // matched further down.
        match.state.pathParameters = list.pathParameters;
        if (const auto* page = dynamic_cast<const GoRoute*>(step.route)) {
            match.state.name = page->name;
            match.state.fullPath = step.pattern;
            // The page of a location prefix is the same page on every visit.
            match.state.pageKey = QLatin1Char('/') + segments.mid(0, step.consumed).join(QLatin1Char('/'));
        } else {
            // A shell builds with the page of the whole location.
            match.state.fullPath = list.fullPath;
            // These keys do not depend on the location, so a shell keeps its page key while the
            // pages inside it change.
            if (const auto* shell = dynamic_cast<const ShellRoute*>(step.route))
                match.state.pageKey = shell->navigatorKey;
            else
                match.state.pageKey = static_cast<const StatefulShellRoute*>(step.route)->key;
        }
        list.matches.push_back(std::move(match));
    }
    return list;
}

// Depth first, returning the first route with the name, so a later duplicate is not found.
// fullPath is written only on success. Like matchBelow, it looks in a stateful shell's branches,
// not in its routes.
const GoRoute* RouteTree::findNamed(const std::vector<std::shared_ptr<RouteBase>>& routes,
                                    const QString& name, const QString& pattern, QString& fullPath) const {
    for (const std::shared_ptr<RouteBase>& node : routes) {
        std::vector<const std::vector<std::shared_ptr<RouteBase>>*> below;
        QString here = pattern;
        if (const auto* page = dynamic_cast<const GoRoute*>(node.get())) {
            here = joinPattern(pattern, page->path);
            if (page->name == name) {
                fullPath = here;
                return page;
            }
            below.push_back(&page->routes);
        } else if (const auto* stateful = dynamic_cast<const StatefulShellRoute*>(node.get())) {
            for (const StatefulShellBranch& branch : stateful->branches) below.push_back(&branch.routes);
        } else {
            below.push_back(&node->routes);
        }
        for (const auto* routesBelow : below)
            if (const GoRoute* found = findNamed(*routesBelow, name, here, fullPath)) return found;
    }
    return nullptr;
}

std::optional<QString> RouteTree::fullPathOf(const QString& name) const {
    QString fullPath;
    if (!findNamed(routes_, name, QStringLiteral("/"), fullPath)) return std::nullopt;
    return fullPath;
}

QUrl RouteTree::namedLocation(const QString& name, const QMap<QString, QString>& pathParameters,
                              const QMap<QString, QVariant>& queryParameters, const QString& fragment) const {
    const std::optional<QString> pattern = fullPathOf(name);
    if (!pattern) throw std::invalid_argument("no route is named " + name.toStdString());
    QStringList pieces;
    for (const QString& segment : pattern->split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!isParameter(segment)) {
            pieces << segment;
            continue;
        }
        const QString key = segment.mid(1);
        if (!pathParameters.contains(key))
            throw std::invalid_argument("the route " + name.toStdString() + " needs the parameter " +
                                        key.toStdString());
        pieces << QString::fromLatin1(QUrl::toPercentEncoding(pathParameters.value(key)));
    }
    QUrl location;
    // The parameter values are percent-encoded already. TolerantMode keeps a %20 as it is, where
    // DecodedMode would turn it into %2520.
    location.setPath(QLatin1Char('/') + pieces.join(QLatin1Char('/')), QUrl::TolerantMode);
    QUrlQuery query;
    for (auto it = queryParameters.begin(); it != queryParameters.end(); ++it) {
        const QVariant& value = it.value();
        // A null value leaves its key out of the query.
        if (value.isNull()) continue;
        const QStringList values =
            value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList
                ? value.toStringList()
                : QStringList{value.toString()};
        // A list repeats its key: status with a and b gives status=a&status=b, and an empty list
        // adds nothing.
        for (const QString& one : values)
            query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(it.key())),
                               QString::fromLatin1(QUrl::toPercentEncoding(one)));
    }
    if (!query.isEmpty()) location.setQuery(query);
    if (!fragment.isEmpty()) location.setFragment(fragment);
    return location;
}
