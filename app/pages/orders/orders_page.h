#pragma once

#include <qcoro/qcorotask.h>
#include <optional>

#include "models/client.h"
#include "models/product.h"
#include "models/product_request.h"
#include "models/request_status.h"
#include "pages/placeholder_page.h"

class QPushButton;

// The request board; on the desktop the open request stands beside it. Not built yet.
class OrdersPage : public PlaceholderPage {
public:
    OrdersPage(const RouterState& state, QWidget* detail, const QString& pageKey)
        : PlaceholderPage(PageName::orders, "OrdersPage", pageKey, state) {
        showDetailBeside(detail);
    }

    // Opens the editor of a new request.
    static QPushButton* floatingButton() {
        return newRecordButton(QStringLiteral("Add Request"), AppIcons::addRequest, PageName::editRequest,
                               {{QStringLiteral("orderId"), QStringLiteral("new")},
                                {QStringLiteral("requestId"), QStringLiteral("new")}});
    }

    struct RequestOptions {
        std::optional<Client> client{};
        bool edit = true;
        std::optional<Product> prod{};
        bool push = false;
        std::optional<ProductRequest> req{};
        std::optional<RequestStatus> status{};
    };
    // Opens the request's editor (edit) or its page, for a new request when
    // there is none. Pushed when asked or on a mobile-class screen, and then
    // completes with the request the page closes with; otherwise the router
    // goes there and it completes at once with nothing.
    static QCoro::Task<std::optional<ProductRequest>> go2Request(MyBuildContext context,
                                                                 RequestOptions options);
    // Where go2Request leads: the page, its path and query parameters, its extra.
    static std::pair<PageName, PageName::NavigationOptions> requestLocation(const RequestOptions& options);

    // The three take the context by value: they use it after they first
    // wait, when a caller's temporary is long gone.
    // Asks in an error toast whether to delete the request and, on "Yes",
    // deletes it. True only when the request was deleted: the timer, a
    // dismissal or a refused delete answer false and leave the page as it is.
    static QCoro::Task<bool> ask2DeleteReq(MyBuildContext context, ProductRequest req);
    // Deletes the request and says how it went; the store service shows a refusal itself.
    static QCoro::Task<bool> _deleteReq(MyBuildContext context, ProductRequest req);
};
