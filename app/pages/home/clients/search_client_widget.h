#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "models/client.h"
#include "models/client_order_by.h"
#include "models/country.h"
#include "pages/home/clients/client_picker_overlay.h"
#include "shared/list/entity_list_model.h"
#include "shared/list/painter_row_delegate.h"
#include "shared/page_state_bases.h"

class ClientListTile;
class ClientOrderButton;
class ClientSearchField;
class QFrame;
class PickerFieldWatch;
class QToolButton;
class QVBoxLayout;

// The search field with which a request chooses its client. Its inputs hold
// for its whole life; the request editor keys it by the request's id, so
// another request gets a fresh picker.
struct SearchClientWidget {
    // Shown as chosen from the start.
    std::optional<Client> client;
    // Told the chosen client, or none when the choice is cleared; never at creation.
    std::function<void(std::optional<Client>)> onChanged;
    QString key;
};

// A card with the search field, beside it the clear and order buttons. When
// the field takes the focus the store's clients open in a list under it: the
// first page in the shared client order, or with text every client whose
// ordered field starts with it. Choosing a row puts that client's tile in
// place of the field; the clear button takes the choice back.
class SearchClientWidgetState : public SearchClientWidgetStateBase {
    Q_OBJECT
public:
    static constexpr int kFieldHeight = 75;

    explicit SearchClientWidgetState(SearchClientWidget widget, QWidget* parent = nullptr);
    ~SearchClientWidgetState() override;

    const SearchClientWidget& widget() const { return widget_; }
    const std::optional<Client>& selectedClient() const { return selectedClient_; }
    bool hovered() const { return hovered_; }
    bool focused() const { return focused_; }
    bool descending() const;
    // The open list; null while closed.
    ClientPickerOverlay* overlay() const { return overlay_; }
    // The rows the list shows: every loaded page, each client once.
    const EntityListModel<Client>& rows() const { return rows_; }

    QFrame* card() const { return card_; }
    ClientSearchField* searchField() const { return field_; }
    // The chosen client's tile; null until a client is first chosen.
    ClientListTile* chosenTile() const { return tile_; }
    QToolButton* clearButton() const { return clearButton_; }
    ClientOrderButton* orderButton() const { return orderButton_; }

    // Opens the list under the field unless it is open.
    void _showOverlay();
    // Closes the list and takes the focus from the field.
    void _removeOverlay();
    // What a chosen row and the clear button do.
    void choose(const Client& client);
    void clear();

protected:
    double tailHeigh() const override { return kFieldHeight; }
    engine::Stream<QList<Client>> getStream(int size, const std::optional<Client>& cursor,
                                            const std::optional<Client>& before) override;
    void build2() override;
    void dispose() override;
    // A list left open would float over whatever comes in the picker's place.
    void hideEvent(QHideEvent* event) override;

private:
    QFrame* makeCard();
    void showChosen();
    void applyCardLook();
    void onOrderChanged();
    void onDialCountry();

    SearchClientWidget widget_;
    std::optional<Client> selectedClient_;
    bool hovered_ = false;
    bool focused_ = false;
    // Whether the tile was made for a desktop window: its margin depends on it.
    bool tileOnDesktop_ = false;

    EntityListModel<Client> rows_;
    PainterRowDelegate<Client> delegate_;
    QFrame* card_ = nullptr;
    QVBoxLayout* cardLayout_ = nullptr;
    ClientSearchField* field_ = nullptr;
    ClientListTile* tile_ = nullptr;
    QToolButton* clearButton_ = nullptr;
    ClientOrderButton* orderButton_ = nullptr;
    PickerFieldWatch* watch_ = nullptr;
    QPointer<ClientPickerOverlay> overlay_;
};
