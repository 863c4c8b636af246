#include "tests/screens/client_rows_screen.h"

#include <QListView>
#include <QVBoxLayout>

#include "shared/list/client_row_painter.h"
#include "shared/list/entity_list_model.h"
#include "shared/list/painter_row_delegate.h"
#include "tests/screens/hostile_names.h"
#include "tests/screens/screen_fixture.h"

namespace {

Client sampleClient(const QString& id, const QString& firstName, const QString& lastName,
                    const QString& phone, const QString& addressLine) {
    Client made{.id = id, .firstName = firstName, .lastName = lastName, .phoneNumber = phone};
    if (!addressLine.isEmpty()) {
        made.address = Address::empty();
        made.address->place_id = 1;
        made.address->firstLine = addressLine;
    }
    return made;
}

QList<Client> sampleClients(const ScreenFixture& fixture) {
    QList<Client> clients = fixture.clients();
    clients << sampleClient("s-yacine", "ياسين", "بن علي", "+213661345678", "حي السلام، وهران")
            << sampleClient("s-amel", "Amel", "Haddad", "+213770998877",
                            "5 boulevard Zighout Youcef, Constantine")
            << sampleClient("s-long", "Abdelkader-Mohamed-Amine",
                            "Benabderrahmane de la Grande Poste d'Alger", "+213550111222",
                            "Résidence les Pins, bâtiment C, escalier 4, Hydra, Alger")
            << sampleClient("s-fatima", "فاطمة الزهراء", "بوعلام", "+213540222333", "")
            << sampleClient("s-markup", "<b>Sarl</b>", "Extincteurs & Co", "+213790333444",
                            "Zone industrielle, Rouiba")
            << sampleClient("s-omar", "Omar", "Cherif", "+213661444555", "")
            << sampleClient("s-none", "", "", "+213550555666", "Tizi Ouzou");
    return clients;
}

// Owns what the list needs while the screen lives.
class ClientRowsScreen : public QWidget {
public:
    explicit ClientRowsScreen(const QList<Client>& clients) {
        setObjectName("client-rows");
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new QListView(this);
        view->setFrameShape(QFrame::NoFrame);
        model_.setDisplayText(ClientRowPainter::displayText);
        model_.setToolTipText(ClientRowPainter::toolTipText);
        model_.setRows(clients);
        delegate_.install(view);
        view->setModel(&model_);
        layout->addWidget(view);
    }

private:
    EntityListModel<Client> model_{this, ClientRowPainter::samePainting};
    PainterRowDelegate<Client> delegate_{std::make_shared<ClientRowPainter>(), ClientRowPainter::kRowHeight,
                                         this};
};

}  // namespace

ScreenEntry clientRowsScreen() {
    ScreenEntry entry;
    entry.name = "client-rows";
    entry.make = [](ScreenFixture& fixture) -> QWidget* {
        return new ClientRowsScreen(sampleClients(fixture));
    };
    entry.states = {{QStringLiteral("hostile"), [](ScreenFixture&) -> QWidget* {
                         return new ClientRowsScreen(HostileNames::clients());
                     }}};
    return entry;
}
