/*
 * Catalog entry that puts up RouterErrorPage for a path without a route and, as
 * router-error-redirects, for a path with too many redirects.
 */
#include "tests/screens/router_error_screen.h"

#include "routing/router_error_page.h"

// With no ready check, both pages are taken once the event loop is quiet.
ScreenEntry routerErrorScreen() {
    return {QStringLiteral("router-error"),
            [](ScreenFixture&) -> QWidget* {
                return new RouterErrorPage(QStringLiteral("/orders/AbC123/nowhere"),
                                           RouterErrorPage::Reason::noRoute, {});
            },
            {},
            std::chrono::seconds(5),
            {{QStringLiteral("redirects"), [](ScreenFixture&) -> QWidget* {
                  return new RouterErrorPage(QStringLiteral("/settings"),
                                             RouterErrorPage::Reason::tooManyRedirects, {});
              }}}};
}
