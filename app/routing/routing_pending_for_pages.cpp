#include "routing/page_name.h"

// Until the router lands.
void PageName::goNamed(const NavigationOptions&) const {}

// Until the router lands.
QCoro::Task<QVariant> PageName::pushNamed(NavigationOptions) const {
    co_return QVariant();
}
