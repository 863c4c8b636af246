#pragma once

#include "pages/placeholder_page.h"

// Chooses an address on a map. Not built yet; it takes no page key.
class AddressPicker : public PlaceholderPage {
public:
    AddressPicker() : PlaceholderPage(PageName::addressPicker, "AddressPicker", {}) {}

    // The picker as the router opens it; the desktop's dialog frame comes with the picker itself.
    static QWidget* dialog(const MyBuildContext&, const RouterState&) { return new AddressPicker(); }
};
