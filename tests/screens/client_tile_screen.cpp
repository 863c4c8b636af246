/*
 * Stacks client tiles in a scrolling column: one with the options of a request page, then one with
 * list options for each sample client. The first client therefore appears twice, once in each
 * form. Both forms turn animation off.
 */
#include "tests/screens/client_tile_screen.h"

#include <QVBoxLayout>

#include "pages/home/clients/client_list_tile.h"
#include "tests/screens/client_samples.h"
#include "tests/screens/screen_fixture.h"
#include "tests/screens/screen_scroll.h"
#include "widgets/theme_service.h"

namespace {

QWidget* makeClientTiles(ScreenFixture& fixture) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(8, 16, 8, 16);
    layout->setSpacing(0);
    const QList<Client> clients = screenClients(fixture);
    // Beside a request, as the request page shows its client.
    ClientListTileOptions request;
    request.animated = false;
    request.order = true;
    request.circle = true;
    request.widgetMargin = QMargins();
    // A copy of the theme's colour, so lowering its alpha leaves the theme alone.
    QColor side = ThemeService::baseTheme().colors.border;
    side.setAlphaF(0.1);
    request.shapeSide = side;
    // With no requests in the fixture, value(0) gives a default request instead of failing.
    request.req = fixture.requests().value(0);
    layout->addWidget(new ClientListTile(clients.first(), request));
    layout->addSpacing(8);
    for (qsizetype i = 0; i < clients.size(); ++i) {
        ClientListTileOptions options;
        options.animated = false;
        // Only the second client is drawn selected, so both looks stand next to each other.
        options.selected = i == 1;
        options.onPressed = [] {};
        layout->addWidget(new ClientListTile(clients[i], options));
    }
    layout->addStretch();
    return screenScroll("client-tile", content);
}

}  // namespace

ScreenEntry clientTileScreen() {
    ScreenEntry entry;
    entry.name = "client-tile";
    entry.make = makeClientTiles;
    return entry;
}
