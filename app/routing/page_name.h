#pragma once

#include <qcoro/qcorotask.h>
#include <QChar>
#include <QEasingCurve>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "mixin/my_build_context.h"
#include "routing/route_page.h"
#include "routing/router_state.h"

class GoRoute;
class RouteMatch;
class Translator;

// Every page of the app, with what the router, the guards, the shell and the
// links need of it. Pages are named by these values, never by paths.
class PageName {
public:
    enum Value {
        home,
        profile,
        pickStore,
        store,
        signIn,
        signUp,
        forgotPassword,
        resetPassword,
        changeLang,
        changePassword,
        storage,
        order,
        orders,
        editRequest,
        editProduct,
        barcodeScanner,
        addressPicker,
        imageViewer,
        clients,
        editClient,
        settings,
        printingSettings,
        certPdfPreview,
        invoicePdfPreview,
        statistics,
        mustUpdate,
        aboutUs,
        help,
        roles,
        viewProfile,
        webview,
    };

    enum class Transition { fade, slideFromLeft, slideFromRight };

    constexpr PageName(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // In declared order.
    static const QList<PageName>& values();

    // The path segment: empty for home, the parameter for detail pages.
    QString name() const;
    // "/" + name.
    QString route() const;
    // The route name, also the English title and the translation key.
    QString keyName() const;
    QString trName(const Translator& translator) const;
    QString trName() const;
    // The glyph of the page's icon; "abc" for a page without one.
    QString icon() const;

    bool isPublic() const;
    bool isAuth() const;
    bool isNoShell() const;
    bool isBottomNavigation() const;
    bool isDrawer() const;
    bool isOpenContainerRoute() const;
    bool isDonotSaveRoute() const;
    bool noPopScope() const;

    // The page's content; detail is shown beside the list by the list pages.
    // Written with the pages (pages/page_contents.cpp).
    QWidget* child(const MyBuildContext& context, const RouterState& state, QWidget* detail = nullptr) const;
    // The page in its form for the router's stacks. Without content, the
    // page makes its own through child.
    RoutePagePtr pageBuilder(const MyBuildContext& context, const RouterState& state,
                             QWidget* detail = nullptr, RoutePage::ContentBuilder content = {}) const;
    RoutePagePtr basePageBuilder(const MyBuildContext& context, const RouterState& state,
                                 QWidget* detail = nullptr, RoutePage::ContentBuilder content = {}) const;
    Transition transitionType(const MyBuildContext& context) const;
    QEasingCurve curve() const;
    std::chrono::milliseconds duration() const;

    // The route of the page in the router's tree.
    std::shared_ptr<GoRoute> goRoute(bool route = false,
                                     std::vector<std::shared_ptr<class RouteBase>> routes = {}) const;

    struct NavigationOptions {
        QVariant extra;
        QString fragment;
        QString overrideKeyName;
        QMap<QString, QString> pathParameters;
        QMap<QString, QVariant> queryParameters;
    };
    // Replaces the current location with this page's.
    void goNamed(const NavigationOptions& options = {}) const;
    // Puts the page on top; the value the page is closed with, or an invalid one.
    QCoro::Task<QVariant> pushNamed(NavigationOptions options = {}) const;

    // The first page whose segment is the piece at index (negative from the
    // end) of the lower-cased text split at "/".
    static std::optional<PageName> fromString(const QString& text, int index = -1);
    static PageName fromState(const RouterState& state);
    static std::optional<PageName> fromRoute(const GoRoute& route);
    static std::optional<PageName> fromName(const std::optional<QString>& keyName);
    // The page a location leads to, as a navigation there would match it, with its parameters.
    static QCoro::Task<std::optional<std::pair<PageName, QMap<QString, QString>>>> fromURI(QUrl location);

    // The key the router gives the home shell.
    static constexpr const char* homeKey = "home_shell";

private:
    Value value_;
};

QDebug operator<<(QDebug debug, PageName page);
