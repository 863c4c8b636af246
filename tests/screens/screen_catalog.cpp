#include "tests/screens/screen_catalog.h"

#include <QWidget>

#include "tests/screens/controls_screen.h"

QList<ScreenEntry> screenCatalog() {
    return {
        controlsScreen(),
    };
}

void disposeScreen(QWidget* screen) {
    delete screen;
}
