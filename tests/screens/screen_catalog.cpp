#include "tests/screens/screen_catalog.h"

#include "mixin/page_state.h"

#include <QWidget>

#include "tests/screens/avatars_screen.h"
#include "tests/screens/buttons_screen.h"
#include "tests/screens/borders_screen.h"
#include "tests/screens/controls_screen.h"
#include "tests/screens/page_forms_screen.h"
#include "tests/screens/product_tiles_screen.h"
#include "tests/screens/router_error_screen.h"

QList<ScreenEntry> screenCatalog() {
    return {
        controlsScreen(),
        routerErrorScreen(),
        pageFormsScreen(),
        buttonsScreen(),
        bordersScreen(),
        avatarsScreen(),
        productTilesScreen(),
    };
}

void disposeScreen(QWidget* screen) {
    if (auto* page = qobject_cast<PageState*>(screen)) page->unmount();
    delete screen;
}
