#include "pages/home/clients/search_client_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "pages/home/clients/client_list_tile.h"
#include "pages/home/clients/client_order_button.h"
#include "pages/home/clients/client_picker_overlay.h"
#include "pages/home/clients/client_search_field.h"
#include "pages/home/clients/client_source.h"
#include "pages/home/clients/clients_page.h"
#include "pages/home/picker_field_watch.h"
#include "shared/list/client_row_painter.h"
#include "utils/app_icons.h"

SearchClientWidgetState::SearchClientWidgetState(SearchClientWidget widget, QWidget* parent)
    : SearchClientWidgetStateBase(parent),
      widget_(std::move(widget)),
      selectedClient_(widget_.client),
      rows_(this, ClientRowPainter::samePainting),
      delegate_(std::make_shared<ClientRowPainter>(), ClientRowPainter::kRowHeight, this) {
    setObjectName(QStringLiteral("searchClientWidget"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The field's label wraps on a narrow window, and the picker grows with it.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    rows_.setDisplayText(ClientRowPainter::displayText);
    rows_.setToolTipText(ClientRowPainter::toolTipText);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(makeCard(), 1);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    clearButton_ = new QToolButton(this);
    clearButton_->setObjectName(QStringLiteral("clearClientButton"));
    clearButton_->setAutoRaise(true);
    clearButton_->setText(AppIcons::text(AppIcons::Name::close));
    clearButton_->setFont(AppIcons::font(20));
    connect(clearButton_, &QToolButton::clicked, this, [this] { clear(); });
    orderButton_ = new ClientOrderButton(this);
    connect(orderButton_, &ClientOrderButton::changed, this, [this] { onOrderChanged(); });
    buttons->addWidget(clearButton_, 0, Qt::AlignHCenter);
    buttons->addWidget(orderButton_, 0, Qt::AlignHCenter);
    // Centred beside the card; spacers would make the picker take every free pixel of height.
    layout->addLayout(buttons);
    layout->setAlignment(buttons, Qt::AlignVCenter);
    if (selectedClient_) showChosen();
}

SearchClientWidgetState::~SearchClientWidgetState() {
    // The field going tells of its focus leaving, which this no longer hears.
    delete watch_;
    delete overlay_;
}

QFrame* SearchClientWidgetState::makeCard() {
    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("searchClientCard"));
    card_->setMinimumHeight(kFieldHeight);
    // The field or the chosen tile, one of them shown. A stacked layout
    // would make the picker take every free pixel of height.
    cardLayout_ = new QVBoxLayout(card_);
    cardLayout_->setContentsMargins(0, 0, 0, 0);
    field_ = new ClientSearchField(ClientSearchField::Look::plain, card_);
    // The picker stands beside other fields, narrower than the clients page's search.
    field_->label()->setWordWrap(true);
    field_->setOrder(ClientOrderBy::value(), false);
    watch_ = new PickerFieldWatch(field_->lineEdit(), card_);
    connect(watch_, &PickerFieldWatch::focusChanged, this,
            [this](bool in) { setState([this, in] { hovered_ = focused_ = in; }); });
    connect(watch_, &PickerFieldWatch::listWanted, this, [this] { _showOverlay(); });
    connect(watch_, &PickerFieldWatch::hoverChanged, this,
            [this](bool over) { setState([this, over] { hovered_ = over || focused_; }); });
    connect(field_->lineEdit(), &QLineEdit::textChanged, this, [this] { setState(); });
    connect(field_, &ClientSearchField::settledTextChanged, this, [this] { refresh(); });
    connect(field_, &ClientSearchField::dialCountryChanged, this, [this] { onDialCountry(); });
    cardLayout_->addWidget(field_);
    return card_;
}

bool SearchClientWidgetState::descending() const {
    return orderButton_->descending();
}

engine::Stream<QList<Client>> SearchClientWidgetState::getStream(int size,
                                                                 const std::optional<Client>& cursor,
                                                                 const std::optional<Client>& before) {
    const ClientOrderBy order = ClientOrderBy::value();
    const QString query =
        field_->settledText().isEmpty()
            ? QString()
            : ClientsPageState::formatQuery(field_->settledText(), order, field_->dialCountry());
    return clientChunk(order, descending(), query, size, cursor, before);
}

void SearchClientWidgetState::build2() {
    field_->setOrder(ClientOrderBy::value(), descending());
    clearButton_->setVisible(!field_->lineEdit()->text().isEmpty() || selectedClient_);
    clearButton_->setToolTip(MyString::tr("Clear"));
    if (tile_ && selectedClient_ && tileOnDesktop_ != desktop()) showChosen();
    applyCardLook();
    rows_.follow(chunks, restarts());
    if (!overlay_) return;
    overlay_->setTexts(MyString::tr("Empty List"), MyString::tr("There is an error"));
    overlay_->setSelectedId(selectedClient_ ? std::optional(selectedClient_->id) : std::nullopt);
    const bool noFirstPage = chunks.empty() || chunks.front().isEmpty();
    overlay_->setStatus({.loading = loading, .failed = error, .empty = noFirstPage});
}

void SearchClientWidgetState::dispose() {
    delete overlay_;
    SearchClientWidgetStateBase::dispose();
}

void SearchClientWidgetState::applyCardLook() {
    const QString sheet = PickerFieldWatch::cardSheet(card_->objectName(), hovered_, focused_);
    // A new sheet polishes the whole card again: only when it differs.
    if (card_->styleSheet() != sheet) card_->setStyleSheet(sheet);
}

void SearchClientWidgetState::hideEvent(QHideEvent* event) {
    SearchClientWidgetStateBase::hideEvent(event);
    if (overlay_) _removeOverlay();
}

void SearchClientWidgetState::_showOverlay() {
    if (overlay_ || !mounted()) return;
    overlay_ = new ClientPickerOverlay(card_, &rows_, &delegate_);
    overlay_->onDismissed = [this] { _removeOverlay(); };
    overlay_->onChosen = [this](const Client& client) { choose(client); };
    // Shown as the state is now, without waiting for the next build.
    build2();
}

void SearchClientWidgetState::_removeOverlay() {
    hovered_ = false;
    focused_ = false;
    field_->lineEdit()->clearFocus();
    if (overlay_) overlay_->deleteLater();
    overlay_ = nullptr;
    setState();
}

void SearchClientWidgetState::choose(const Client& client) {
    selectedClient_ = client;
    showChosen();
    if (widget_.onChanged) widget_.onChanged(client);
    _removeOverlay();
}

void SearchClientWidgetState::clear() {
    field_->clear();
    selectedClient_.reset();
    if (tile_) tile_->hide();
    field_->show();
    if (widget_.onChanged) widget_.onChanged(std::nullopt);
    _removeOverlay();
}

void SearchClientWidgetState::showChosen() {
    tileOnDesktop_ = desktop();
    ClientListTileOptions options;
    options.backgroundColor = QColor(Qt::transparent);
    options.elevation = 0;
    options.widgetMargin = tileOnDesktop_ ? QMargins(8, 0, 8, 8) : QMargins();
    // The options hold for a tile's life: a tile of the other look is made anew.
    delete tile_;
    tile_ = new ClientListTile(*selectedClient_, options, card_);
    tile_->setObjectName(QStringLiteral("chosenClientTile"));
    // The tile is as high as it asks, where the field would be; never taller.
    tile_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    cardLayout_->addWidget(tile_);
    field_->hide();
}

void SearchClientWidgetState::onOrderChanged() {
    field_->setOrder(ClientOrderBy::value(), descending());
    refresh();
}

void SearchClientWidgetState::onDialCountry() {
    if (!field_->settledText().isEmpty()) refresh();
}
