#include "tests/screens/screen_catalog.h"

#include "mixin/page_state.h"

#include <QWidget>

#include "tests/screens/controls_screen.h"
#include "tests/screens/page_forms_screen.h"
#include "tests/screens/phone_screen.h"
#include "tests/screens/router_error_screen.h"

QList<ScreenEntry> screenCatalog() {
    return {
        controlsScreen(),
        phoneScreen(),
        routerErrorScreen(),
        pageFormsScreen(),
    };
}

void disposeScreen(QWidget* screen) {
    if (auto* page = qobject_cast<PageState*>(screen)) page->unmount();
    delete screen;
}
