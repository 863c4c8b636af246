/*
 * Runs a client picker from the typed text to the chosen client. A settled text, a new dial
 * country or a new order calls refresh; getStream then reads the order, direction and query of
 * that moment, and build2 hands the loaded chunks to the rows and the state to the open list.
 * Choosing and clearing swap the tile and the field in the card and tell onChanged before the
 * overlay is removed. The card, its slot and both buttons must be in place before the methods that
 * use them run.
 */
#include "pages/home/clients/client_picker_state.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "models/client_order_by.h"
#include "pages/home/clients/client_order_button.h"
#include "pages/home/clients/client_search_field.h"
#include "pages/home/clients/client_source.h"
#include "pages/home/clients/clients_page.h"
#include "pages/home/picker_field_watch.h"

// selectedClient_ is declared before widget_, so the client is copied before the widget is moved
// from.
ClientPickerState::ClientPickerState(ClientPickerWidget widget, ClientPickerRows rows, QWidget* parent)
    : PickerState(parent),
      selectedClient_(widget.client),
      widget_(std::move(widget)),
      rows_(this, std::move(rows.samePainting)),
      delegate_(std::move(rows.painter), rows.height, this) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The field's label wraps on a narrow window, and the picker grows with it.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    rows_.setDisplayText(std::move(rows.displayText));
    rows_.setToolTipText(std::move(rows.toolTipText));
}

ClientPickerState::~ClientPickerState() {
    // The list shows this picker's rows, which go before its base does.
    closeForGood();
}

void ClientPickerState::makeField() {
    field_ = new ClientSearchField(ClientSearchField::Look::plain, card_);
    // The picker stands beside other fields, narrower than the clients page's search.
    field_->label()->setWordWrap(true);
    // Starts ascending, because descending() reads the order button, which need not exist yet;
    // build2 passes the real direction.
    field_->setOrder(ClientOrderBy::value(), false);
}

void ClientPickerState::watchSearchField() {
    watchField(field_->lineEdit(), card_);
    // Each change of the text only rebuilds, which keeps the clear button current; the clients are
    // asked for again once the text settles.
    connect(field_->lineEdit(), &QLineEdit::textChanged, this, [this] { setState(); });
    connect(field_, &ClientSearchField::settledTextChanged, this, [this] { refresh(); });
    connect(field_, &ClientSearchField::dialCountryChanged, this, [this] {
        // With no settled text the dial country plays no part in the query, so the list stays as
        // it is.
        if (!field_->settledText().isEmpty()) refresh();
    });
}

void ClientPickerState::watchButtons() {
    connect(clearButton_, &QToolButton::clicked, this, [this] { clear(); });
    connect(orderButton_, &ClientOrderButton::changed, this, [this] { onOrderChanged(); });
}

bool ClientPickerState::descending() const {
    return orderButton_->descending();
}

engine::Stream<QList<Client>> ClientPickerState::getStream(int size, const std::optional<Client>& cursor,
                                                           const std::optional<Client>& before) {
    const ClientOrderBy order = ClientOrderBy::value();
    // Uses the settled text, so a stream started in the middle of typing does not search for half
    // a word.
    const QString typed = field_->settledText();
    const QString query =
        typed.isEmpty() ? QString() : ClientsPageState::formatQuery(typed, order, field_->dialCountry());
    return clientChunk(order, descending(), query, size, cursor, before);
}

void ClientPickerState::build2() {
    field_->setOrder(ClientOrderBy::value(), descending());
    buildButtons(!field_->lineEdit()->text().isEmpty() || selectedClient_);
    clearButton_->setToolTip(MyString::tr("Clear"));
    // The tile was made for one kind of window; once desktop() differs from that, it is built
    // again.
    if (tile_ && selectedClient_ && tileOnDesktop_ != desktop()) showChosen();
    const QString sheet =
        PickerFieldWatch::cardSheet(card_->objectName(), hovered(), focused(), restOutline());
    // A new sheet polishes the whole card again: only when it differs.
    if (card_->styleSheet() != sheet) card_->setStyleSheet(sheet);
    // The rows follow the chunks even while no list is open, hence before the early return.
    rows_.follow(chunks, restarts());
    ClientPickerOverlay* list = overlay();
    if (!list) return;
    list->setTexts(MyString::tr("Empty List"), MyString::tr("There is an error"));
    list->setSelectedId(selectedClient_ ? std::optional(selectedClient_->id) : std::nullopt);
    // No chunks at all and an empty first chunk both count as empty.
    const bool noFirstPage = chunks.empty() || chunks.front().isEmpty();
    list->setStatus({.loading = loading, .failed = error, .empty = noFirstPage});
}

ClientPickerOverlay* ClientPickerState::makeOverlay() {
    return new ClientPickerOverlay(card_, &rows_, &delegate_);
}

void ClientPickerState::choose(const Client& client) {
    // Must be set first, as showChosen dereferences it.
    selectedClient_ = client;
    showChosen();
    if (widget_.onChanged) widget_.onChanged(client);
    _removeOverlay();
}

void ClientPickerState::clear() {
    // This settles at once, so a settled text that was not empty triggers a refresh with an empty
    // query right here, before the choice is dropped.
    field_->clear();
    selectedClient_.reset();
    showField();
    if (widget_.onChanged) widget_.onChanged(std::nullopt);
    _removeOverlay();
}

void ClientPickerState::showChosen() {
    tileOnDesktop_ = desktop();
    // The options hold for a tile's life: a tile of the other look is made anew.
    delete tile_;
    tile_ = makeChosenTile(*selectedClient_, tileOnDesktop_);
    fieldSlot_->addWidget(tile_);
    // The label stays above the chosen client's card.
    field_->setSearching(false);
}

void ClientPickerState::showField() {
    delete tile_;
    // build2 tests this pointer and showChosen deletes it, so it must not keep the old address.
    tile_ = nullptr;
    field_->setSearching(true);
}

void ClientPickerState::onOrderChanged() {
    // The field comes first: for the creation time it empties the settled text, and the refresh
    // must then read an empty query.
    field_->setOrder(ClientOrderBy::value(), descending());
    refresh();
}
