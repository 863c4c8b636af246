#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "models/client.h"
#include "models/user.h"

class QWidget;
class ScreenFixture;

// Names as people sometimes type them, for the screens that show what
// people typed: markup and entities, 300 characters, Arabic mixed with
// Latin, emoji. A second store, "hostile", has an owner, members, an
// invitee and clients named so, and its owner is invited to a third store
// with a 300-character name; their pictures must show every name as typed.
class HostileNames {
public:
    static constexpr const char* kStoreId = "hostile";

    // The pieces of those names that markup would swallow or turn into
    // something else; a label or tooltip that holds one of them as rich text
    // shows the name otherwise than typed. Each is also not found in its
    // own escaped form, so a text the app composed from escaped parts holds none.
    static QStringList typedMarkup();

    // The screen made while the store's owner is signed in here with that
    // store chosen, as long as the screen lives; the fixture's owner and store
    // come back as it goes. The store and its people are made on first use.
    static QWidget* asOwner(ScreenFixture& fixture, const std::function<QWidget*()>& make);
    // The people of the store: its owner first, then its members and its invitee.
    static QList<User> staff(ScreenFixture& fixture);
    static qsizetype staffCount();
    static QList<Client> clients();
};
