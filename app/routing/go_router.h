#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/async/completer.h"
#include "routing/navigator.h"
#include "routing/route_tree.h"
#include "routing/router_error_page.h"

class StatefulNavigationShell;

// The app's router: locations matched against the route tree, checked by the
// redirect before they show, and shown as pages on the root page stack, the
// branches of stateful shells and the nested stacks of plain shells.
class GoRouter : public QObject {
    Q_OBJECT
public:
    // Answers another location to go to, or none to show the location.
    using Redirect = std::function<QCoro::Task<std::optional<QString>>(MyBuildContext, RouterState)>;

    struct Config {
        QString initialLocation = QStringLiteral("/");
        QString rootNavigatorKey = QStringLiteral("root");
        std::vector<std::shared_ptr<RouteBase>> routes;
        std::vector<NavigatorObserver*> observers;
        Redirect redirect;
        int redirectLimit = 5;
    };

    explicit GoRouter(Config config, QObject* parent = nullptr);
    ~GoRouter() override;

    // The root page stack: put it in a window.
    Navigator* rootNavigator() const { return root_; }
    const RouteTree& tree() const { return tree_; }

    // Replaces the location (and every page pushed on it).
    void go(const QString& location, const QVariant& extra = {});
    void goNamed(const QString& name, const QMap<QString, QString>& pathParameters = {},
                 const QMap<QString, QVariant>& queryParameters = {}, const QVariant& extra = {},
                 const QString& fragment = {});
    // Puts the location's page on top; the value it is closed with, or an
    // invalid one when it goes otherwise (another location replaced it).
    QCoro::Task<QVariant> push(QString location, QVariant extra = {});
    QCoro::Task<QVariant> pushNamed(QString name, QMap<QString, QString> pathParameters = {},
                                    QMap<QString, QVariant> queryParameters = {}, QVariant extra = {});
    // Closes the page on top with the result.
    void pop(const QVariant& result = {});
    bool canPop() const;
    // The back action (the mouse's back button, Alt+Left, Escape over a
    // page beneath, the back key): offered to the pages that hear back
    // requests first, then to the guard of a top-level page, else the page
    // on top is left.
    void back();
    // Leaves the page on top, as its back arrow does: pops it with the
    // result where a page lies beneath, else goes to the location it lies
    // in. Nothing at "/".
    void leave(const QVariant& result = {});
    // Where the page on top goes when nothing lies beneath it: its location
    // without the last segment; none at "/".
    std::optional<QString> parentLocation() const;
    // The content of the page on top; null before it is built.
    QWidget* topContent() const;
    static bool isBackAction(const QEvent* event);
    // Runs the redirect again on the location shown.
    void refresh();
    // Every page made so far goes, with the branch stacks the shells kept;
    // the location shown is built anew (another user signed in).
    void forgetPages();

    // The routes of the location shown, then those of the pages pushed on it.
    const std::vector<RouteMatch>& currentConfiguration() const { return configuration_; }
    // The location on top.
    QUrl currentLocation() const;
    std::optional<RouteMatchList> match(const QString& location) const;

    StatefulNavigationShell* shell(const QString& key) const;
    // The build context of the root page stack.
    MyBuildContext context() const;

signals:
    // After every location applied.
    void configurationChanged();
    // A navigation ended on the router's error page (nothing matched, or
    // too many redirects).
    void navigationFailed(const QString& location, const QString& reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Back keys that no control took, wherever the root stack's window is.
    void watchWindow();
    struct Pushed;
    QCoro::Task<> navigate(QString location, QVariant extra, std::shared_ptr<Pushed> pushed);
    QCoro::Task<> reevaluate();
    QCoro::Task<std::optional<RouteMatchList>> resolve(QString location, QVariant extra, int sequence);
    void apply(bool animated);
    void endPushed();
    void popRoute(PageRoute* route, const QVariant& result);
    void showError(const QString& location, RouterErrorPage::Reason reason);
    Navigator* navigator(const QString& key);
    StatefulNavigationShell* shellFor(const StatefulShellRoute& route);
    RoutePagePtr pageFor(const GoRoute& route, const MyBuildContext& context, const RouterState& state) const;

    Config config_;
    RouteTree tree_;
    QPointer<Navigator> root_;
    const QObject* rootObject_ = nullptr;
    std::optional<RouteMatchList> base_;
    std::vector<std::shared_ptr<Pushed>> pushed_;
    std::vector<RouteMatch> configuration_;
    int sequence_ = 0;
    int pushCount_ = 0;
    // The window's class the pages were last built for.
    bool desktop_ = false;
    std::map<QString, QPointer<Navigator>> navigators_;
    std::map<QString, QPointer<StatefulNavigationShell>> shells_;
    std::map<QString, QPointer<class GoRouterShellFrame>> frames_;
    // Expires with the router: its navigations stop where they wait.
    std::shared_ptr<void> alive_ = std::make_shared<int>(0);
    // The window whose unhandled back keys reach the router.
    QPointer<QWidget> window_;
    // Holds the page stacks and shells while no page shows them.
    QPointer<QWidget> keeper_;
};
