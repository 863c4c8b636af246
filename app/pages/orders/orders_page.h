#pragma once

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
};
