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

ClientPickerState::ClientPickerState(ClientPickerWidget widget, ClientPickerRows rows, QWidget* parent)
    : ClientPickerStateBase(parent),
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
    // The field going tells of its focus leaving, which this no longer hears.
    delete watch_;
    delete overlay_;
}

void ClientPickerState::makeField() {
    field_ = new ClientSearchField(ClientSearchField::Look::plain, card_);
    // The picker stands beside other fields, narrower than the clients page's search.
    field_->label()->setWordWrap(true);
    field_->setOrder(ClientOrderBy::value(), false);
}

void ClientPickerState::watchField() {
    watch_ = new PickerFieldWatch(field_->lineEdit(), card_);
    connect(watch_, &PickerFieldWatch::focusChanged, this,
            [this](bool in) { setState([this, in] { hovered_ = focused_ = in; }); });
    connect(watch_, &PickerFieldWatch::listWanted, this, [this] { _showOverlay(); });
    connect(watch_, &PickerFieldWatch::hoverChanged, this,
            [this](bool over) { setState([this, over] { hovered_ = over || focused_; }); });
    connect(field_->lineEdit(), &QLineEdit::textChanged, this, [this] { setState(); });
    connect(field_, &ClientSearchField::settledTextChanged, this, [this] { refresh(); });
    connect(field_, &ClientSearchField::dialCountryChanged, this, [this] {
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
    const QString typed = field_->settledText();
    const QString query =
        typed.isEmpty() ? QString() : ClientsPageState::formatQuery(typed, order, field_->dialCountry());
    return clientChunk(order, descending(), query, size, cursor, before);
}

void ClientPickerState::build2() {
    field_->setOrder(ClientOrderBy::value(), descending());
    buildButtons(!field_->lineEdit()->text().isEmpty() || selectedClient_);
    clearButton_->setToolTip(MyString::tr("Clear"));
    if (tile_ && selectedClient_ && tileOnDesktop_ != desktop()) showChosen();
    const QString sheet = PickerFieldWatch::cardSheet(card_->objectName(), hovered_, focused_, restOutline());
    // A new sheet polishes the whole card again: only when it differs.
    if (card_->styleSheet() != sheet) card_->setStyleSheet(sheet);
    rows_.follow(chunks, restarts());
    if (!overlay_) return;
    overlay_->setTexts(MyString::tr("Empty List"), MyString::tr("There is an error"));
    overlay_->setSelectedId(selectedClient_ ? std::optional(selectedClient_->id) : std::nullopt);
    const bool noFirstPage = chunks.empty() || chunks.front().isEmpty();
    overlay_->setStatus({.loading = loading, .failed = error, .empty = noFirstPage});
}

void ClientPickerState::dispose() {
    delete overlay_;
    ClientPickerStateBase::dispose();
}

void ClientPickerState::hideEvent(QHideEvent* event) {
    ClientPickerStateBase::hideEvent(event);
    if (overlay_) _removeOverlay();
}

void ClientPickerState::_showOverlay() {
    if (overlay_ || !mounted()) return;
    overlay_ = new ClientPickerOverlay(card_, &rows_, &delegate_);
    overlay_->onDismissed = [this] { _removeOverlay(); };
    overlay_->onChosen = [this](const Client& client) { choose(client); };
    // Shown as the state is now, without waiting for the next build.
    build2();
}

void ClientPickerState::_removeOverlay() {
    hovered_ = false;
    focused_ = false;
    field_->lineEdit()->clearFocus();
    if (overlay_) overlay_->deleteLater();
    overlay_ = nullptr;
    setState();
}

void ClientPickerState::choose(const Client& client) {
    selectedClient_ = client;
    showChosen();
    if (widget_.onChanged) widget_.onChanged(client);
    _removeOverlay();
}

void ClientPickerState::clear() {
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
    field_->hide();
}

void ClientPickerState::showField() {
    delete tile_;
    tile_ = nullptr;
    field_->show();
}

void ClientPickerState::onOrderChanged() {
    field_->setOrder(ClientOrderBy::value(), descending());
    refresh();
}
