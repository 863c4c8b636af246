#pragma once

#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "mixin/my_build_context.h"
#include "routing/route_page.h"
#include "routing/router_state.h"

class Navigator;
class StatefulNavigationShell;

// A node of the router's tree: a page route or a shell around routes.
class RouteBase {
public:
    virtual ~RouteBase() = default;
    std::vector<std::shared_ptr<RouteBase>> routes;
};

// A page at a path pattern ("orders", "/orders", ":orderId"), with a name.
class GoRoute : public RouteBase {
public:
    using ContentBuilder =
        std::function<QWidget*(const MyBuildContext&, const RouterState&, QWidget* detail)>;
    using PageBuilder = std::function<RoutePagePtr(const MyBuildContext&, const RouterState&, QWidget* detail,
                                                   RoutePage::ContentBuilder content)>;

    QString path;
    QString name;
    ContentBuilder builder;
    PageBuilder pageBuilder;
};

// Wraps the pages below it in a page of its own, which shows them through
// a nested page stack.
class ShellRoute : public RouteBase {
public:
    using PageBuilder =
        std::function<RoutePagePtr(const MyBuildContext&, const RouterState&, Navigator* nested)>;

    QString navigatorKey;
    PageBuilder pageBuilder;
};

// One branch of a stateful shell: its own page stack and routes.
struct StatefulShellBranch {
    QString navigatorKey;
    std::vector<std::shared_ptr<RouteBase>> routes;
};

// A shell whose branches each keep their own page stack side by side; only
// the current branch shows. Its builder puts the chrome around them; it runs
// on every change of location and returns the view to show.
class StatefulShellRoute : public RouteBase {
public:
    using Builder =
        std::function<QWidget*(const MyBuildContext&, const RouterState&, StatefulNavigationShell*)>;

    QString key;
    std::vector<StatefulShellBranch> branches;
    Builder builder;
};

// One route matched by a location, with the state it is built with.
struct RouteMatch {
    const RouteBase* route = nullptr;
    RouterState state;
    // The page stack the route's page goes on.
    QString navigatorKey;
    // For a stateful shell: the branch the location goes through.
    int branch = -1;

    const GoRoute* pageRoute() const { return dynamic_cast<const GoRoute*>(route); }
    bool isPageRoute() const { return pageRoute() != nullptr; }
    // The route's own path pattern; empty for a shell.
    QString path() const { return pageRoute() ? pageRoute()->path : QString(); }
};

// The routes a location matches, outermost first.
struct RouteMatchList {
    QUrl uri;
    QString fullPath;
    QMap<QString, QString> pathParameters;
    QVariant extra;
    std::vector<RouteMatch> matches;

    bool isEmpty() const { return matches.empty(); }
    // The state of the page on top.
    RouterState topState() const;
};

// Matches locations against the tree and finds routes by name.
class RouteTree {
public:
    RouteTree(std::vector<std::shared_ptr<RouteBase>> routes, QString rootNavigatorKey);

    const std::vector<std::shared_ptr<RouteBase>>& routes() const { return routes_; }
    // The routes the location matches, down to a page route whose pattern
    // takes the whole path; none when no page matches.
    std::optional<RouteMatchList> match(const QUrl& location, const QVariant& extra = {}) const;
    // The location of the named route with its parameters; throws
    // std::invalid_argument for an unknown name or a missing parameter.
    QUrl namedLocation(const QString& name, const QMap<QString, QString>& pathParameters,
                       const QMap<QString, QVariant>& queryParameters = {},
                       const QString& fragment = {}) const;
    // The full pattern of the named route.
    std::optional<QString> fullPathOf(const QString& name) const;

private:
    struct Step;
    bool matchBelow(const std::vector<std::shared_ptr<RouteBase>>& routes, const QStringList& segments,
                    int consumed, const QString& pattern, const QString& navigatorKey,
                    std::vector<Step>& steps) const;
    const GoRoute* findNamed(const std::vector<std::shared_ptr<RouteBase>>& routes, const QString& name,
                             const QString& pattern, QString& fullPath) const;

    std::vector<std::shared_ptr<RouteBase>> routes_;
    QString rootKey_;
};
