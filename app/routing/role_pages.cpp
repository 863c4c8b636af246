#include "models/role.h"
#include "routing/page_name.h"

// Which pages each role may open is the router's knowledge, so it is written
// here, beside the page names; only code that sees PageName can ask for it.
QList<PageName> Role::restrictedPages() const {
    switch (value_) {
        case client:
            return {PageName::store,      PageName::storage, PageName::order,
                    PageName::statistics, PageName::clients, PageName::roles};
        case carrier:
            return {PageName::store, PageName::storage, PageName::statistics, PageName::roles};
        case employee:
            return {PageName::statistics, PageName::roles};
        case manager:
        case admin:
        case owner:
            return {};
    }
    return {};
}
