// The home shell's scan button on the desktop opens a new request through the
// request board's entry point, so the route and its data are written once.
#include "pages/orders/orders_page.h"
#include "shared/home/home_builder.h"

QCoro::Task<> HomeBuilder::newRequest(MyBuildContext context) {
    OrdersPage::RequestOptions options;
    options.push = true;
    auto opening = OrdersPage::go2Request(context, std::move(options));
    co_await std::move(opening);
}
