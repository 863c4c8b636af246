/*
 * Puts one client picker on a bare stage widget and offers it to the catalogue closed, open and
 * searching. Each maker seeds the store and then builds the stage; a predicate later decides
 * whether the picture is complete. The predicates for the open list also act: they type the query
 * and open the overlay before they report, so they are written to be called again until they
 * return true.
 */
#include "tests/screens/client_picker_screen.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "models/client_order_by.h"
#include "pages/home/clients/client_search_field.h"
#include "pages/home/clients/search_client_widget.h"
#include "tests/screens/hostile_names.h"
#include "tests/screens/picker_clients.h"
#include "tests/screens/screen_fixture.h"

namespace {

// The picker at the top of a form's width, as the request editor holds it.
class ClientPickerStage : public QWidget {
public:
    explicit ClientPickerStage(std::optional<Client> chosen) {
        setObjectName(QStringLiteral("clientPickerStage"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        picker_ =
            new SearchClientWidgetState({.client = std::move(chosen), .onChanged = {}, .key = "r1"}, this);
        layout->addWidget(picker_);
        layout->addStretch();
    }

    SearchClientWidgetState* picker() const { return picker_; }

private:
    SearchClientWidgetState* picker_;
};

// The cast is unchecked, so the screen must be a widget that makeStage returned.
SearchClientWidgetState* pickerOf(QWidget* screen) {
    return static_cast<ClientPickerStage*>(screen)->picker();
}

// Lookup and seeding come before the picker is constructed, so it starts on the prepared store.
// The lambda moves the client out, so only its first call would pass it on.
QWidget* makeStage(ScreenFixture& fixture, std::optional<Client> chosen) {
    PickerClients::withoutAddressLookup();
    PickerClients::seed(fixture);
    return HostileNames::asOwner(fixture, [&] { return new ClientPickerStage(std::move(chosen)); });
}

bool loaded(QWidget* screen) {
    const SearchClientWidgetState* picker = pickerOf(screen);
    // An idle picker without rows does not count as loaded.
    return !picker->loading && picker->rows().rowCount() > 0;
}

// Opens the list as a click in the field does, once the first page is in.
bool openedWith(QWidget* screen, const QString& text) {
    SearchClientWidgetState* picker = pickerOf(screen);
    QLineEdit* line = picker->searchField()->lineEdit();
    // Text and overlay are touched only when they differ from what is wanted, so a repeated call
    // does not disturb a search under way.
    if (line->text() != text) line->setText(text);
    if (!picker->overlay()) {
        line->setFocus(Qt::MouseFocusReason);
        picker->_showOverlay();
    }
    // The field must have settled on the trimmed query. Without a query rows are required too,
    // while a search such as "Zzz" is complete with none.
    return !picker->loading && picker->searchField()->settledText() == text.trimmed() &&
           (text.isEmpty() ? picker->rows().rowCount() > 0 : true);
}

// The picker in that order, which every client list shares while the screen lives.
QWidget* makeStageInOrder(ScreenFixture& fixture, ClientOrderBy order) {
    // The old order is copied before the change and put back when the screen is destroyed. The new
    // one is set before the stage exists, so the picker is built with it.
    const ClientOrderBy before = ClientOrderBy::value();
    ClientOrderBy::storeValue().add(order);
    QWidget* screen = makeStage(fixture, std::nullopt);
    QObject::connect(screen, &QObject::destroyed, [before] { ClientOrderBy::storeValue().add(before); });
    return screen;
}

}  // namespace

ScreenEntry clientPickerScreen() {
    ScreenEntry entry{QStringLiteral("client-picker"),
                      [](ScreenFixture& fixture) { return makeStage(fixture, PickerClients::longFrench()); },
                      loaded, std::chrono::seconds(10)};
    entry.states = {
        {QStringLiteral("arabic"),
         [](ScreenFixture& fixture) { return makeStage(fixture, PickerClients::longArabic()); }, loaded},
        {QStringLiteral("open"), [](ScreenFixture& fixture) { return makeStage(fixture, std::nullopt); },
         [](QWidget* screen) { return openedWith(screen, {}); }},
        {QStringLiteral("empty"), [](ScreenFixture& fixture) { return makeStage(fixture, std::nullopt); },
         [](QWidget* screen) { return openedWith(screen, QStringLiteral("Zzz")); }},
    };
    return entry;
}

ScreenEntry clientPickerSearchScreen() {
    return {QStringLiteral("client-picker-search"),
            [](ScreenFixture& fixture) { return makeStageInOrder(fixture, ClientOrderBy::phoneNumber); },
            [](QWidget* screen) { return openedWith(screen, QStringLiteral("0550")); },
            std::chrono::seconds(10)};
}
