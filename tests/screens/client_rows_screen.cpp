/*
 * Shows clients in a frameless list view whose model and delegate both work through
 * ClientRowPainter: the model takes its text, tooltip and comparison functions, the delegate a
 * painter instance and the fixed row height. Both states use the same widget and differ only in
 * the clients passed in.
 */
#include "tests/screens/client_rows_screen.h"

#include <QListView>
#include <QVBoxLayout>

#include "shared/list/client_row_painter.h"
#include "shared/list/entity_list_model.h"
#include "shared/list/painter_row_delegate.h"
#include "tests/screens/client_samples.h"
#include "tests/screens/hostile_names.h"
#include "tests/screens/screen_fixture.h"

namespace {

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
    // The model and delegate are members, so they are destroyed before the QWidget base deletes
    // its remaining children. The view is one of those children and goes after them.
    EntityListModel<Client> model_{this, ClientRowPainter::samePainting};
    PainterRowDelegate<Client> delegate_{std::make_shared<ClientRowPainter>(), ClientRowPainter::kRowHeight,
                                         this};
};

}  // namespace

ScreenEntry clientRowsScreen() {
    ScreenEntry entry;
    entry.name = "client-rows";
    entry.make = [](ScreenFixture& fixture) -> QWidget* {
        return new ClientRowsScreen(screenClients(fixture));
    };
    entry.states = {{QStringLiteral("hostile"), [](ScreenFixture&) -> QWidget* {
                         return new ClientRowsScreen(HostileNames::clients());
                     }}};
    return entry;
}
