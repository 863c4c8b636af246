#include "tests/screens/in_home_shell.h"

#include <QBoxLayout>

#include "shared/home/home_builder.h"

QWidget* inHomeShell(QWidget* body) {
    auto* home = new HomeBuilder(RouterState(), nullptr);
    auto* column = static_cast<QBoxLayout*>(home->layout());
    // Without the router's shell the body is a stretch: the page takes its place.
    delete column->takeAt(0);
    column->insertWidget(0, body, 1);
    return home;
}
