#pragma once

#include <QList>

#include "models/client.h"

class ScreenFixture;

// Clients as the screens of clients show them: the fixture's own, then
// Latin and Arabic names long and short, with and without e-mail and car,
// an avatar kept in the app's image cache and one whose link cannot load,
// and a name typed as markup.
QList<Client> screenClients(const ScreenFixture& fixture);
