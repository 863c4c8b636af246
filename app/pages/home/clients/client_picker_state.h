#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "models/client.h"
#include "pages/home/clients/client_picker_overlay.h"
#include "pages/home/picker_state.h"
#include "shared/list/entity_list_model.h"
#include "shared/list/painter_row_delegate.h"
#include "shared/page_state_bases.h"

class ClientOrderButton;
class ClientSearchField;
class QFrame;
class QToolButton;
class QVBoxLayout;

// What a client picker is given. Its inputs hold for its whole life; the page
// that shows it keys it, so another key gets a fresh picker: the request
// editor by the request's id, the board filter by its button's key.
struct ClientPickerWidget {
    // Shown as chosen from the start.
    std::optional<Client> client;
    // Told the chosen client, or none when the choice is cleared; never at creation.
    std::function<void(std::optional<Client>)> onChanged;
    QString key;
};
// The names the request editor's picker and the board filter's take it by.
using SearchClientWidget = ClientPickerWidget;
using FilterSearchClientWidget = ClientPickerWidget;

// How a kind of picker draws the rows of its list, and what a row reads as.
struct ClientPickerRows {
    std::shared_ptr<const ItemPainter<Client>> painter;
    int height = 0;
    EntityListModel<Client>::Same samePainting;
    EntityListModel<Client>::TextOf displayText;
    EntityListModel<Client>::TextOf toolTipText;
};

// What every client picker does: a card holding the search field, or in its
// place the chosen client's tile, with a clear and an order button. When the
// field takes the focus the store's clients open in a list under it: the
// first page in the shared client order, or with text every client whose
// ordered field starts with it. Choosing a row puts that client's tile in
// place of the field; the clear button takes the choice back. A kind of
// picker lays out the card and its buttons and makes the chosen tile.
class ClientPickerState : public PickerState<Client, ClientPickerOverlay, ClientPickerStateBase> {
    Q_OBJECT
public:
    ~ClientPickerState() override;

    const ClientPickerWidget& widget() const { return widget_; }
    const std::optional<Client>& selectedClient() const { return selectedClient_; }
    bool descending() const;
    // The rows the list shows: every loaded page, each client once.
    const EntityListModel<Client>& rows() const { return rows_; }

    QFrame* card() const { return card_; }
    ClientSearchField* searchField() const { return field_; }
    QToolButton* clearButton() const { return clearButton_; }
    ClientOrderButton* orderButton() const { return orderButton_; }

    // What a chosen row and the clear button do.
    void choose(const Client& client) override;
    void clear();

protected:
    ClientPickerState(ClientPickerWidget widget, ClientPickerRows rows, QWidget* parent);

    // The field in the card, once; the caller puts it in the card's layout.
    void makeField();
    // Hears the field's focus, hover, text and dial code; after the field is in the card.
    void watchSearchField();
    // Hears the clear and order buttons, once both are made.
    void watchButtons();

    // The tile of the chosen client, a child of the card; made anew when the window changes kind.
    virtual QWidget* makeChosenTile(const Client& client, bool onDesktop) = 0;
    // The buttons as the build finds them: clearable while there is text or a chosen client.
    virtual void buildButtons(bool clearable) = 0;
    // The card's outline out of focus; none by default.
    virtual std::optional<QColor> restOutline() const { return std::nullopt; }

    // The chosen client's tile in the field's place.
    void showChosen();
    // The field back in the tile's place; the tile goes.
    virtual void showField();

    ClientPickerOverlay* makeOverlay() override;
    engine::Stream<QList<Client>> getStream(int size, const std::optional<Client>& cursor,
                                            const std::optional<Client>& before) override;
    void build2() override;

    std::optional<Client> selectedClient_;
    QFrame* card_ = nullptr;
    // Where the field and the chosen tile stand, one of them shown.
    QVBoxLayout* fieldSlot_ = nullptr;
    ClientSearchField* field_ = nullptr;
    QWidget* tile_ = nullptr;
    QToolButton* clearButton_ = nullptr;
    ClientOrderButton* orderButton_ = nullptr;

private:
    void onOrderChanged();

    ClientPickerWidget widget_;
    // Whether the tile was made for a desktop window: its margin depends on it.
    bool tileOnDesktop_ = false;

    EntityListModel<Client> rows_;
    PainterRowDelegate<Client> delegate_;
};
