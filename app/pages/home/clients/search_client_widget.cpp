/*
 * Builds the card and side buttons of a client picker and supplies the parts its base class asks
 * for. The constructor hands the base the painter and helpers for the rows, then lays out the card
 * and the buttons. The overrides make the tile of a chosen client, show or hide the clear button
 * and bring the field back. Field, tile and card are members shared with the base.
 */
#include "pages/home/clients/search_client_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "pages/home/clients/client_list_tile.h"
#include "pages/home/clients/client_order_button.h"
#include "pages/home/clients/client_search_field.h"
#include "shared/list/client_row_painter.h"
#include "utils/app_icons.h"

SearchClientWidgetState::SearchClientWidgetState(SearchClientWidget widget, QWidget* parent)
    : ClientPickerState(std::move(widget),
                        {.painter = std::make_shared<ClientRowPainter>(),
                         .height = ClientRowPainter::kRowHeight,
                         .samePainting = ClientRowPainter::samePainting,
                         .displayText = ClientRowPainter::displayText,
                         .toolTipText = ClientRowPainter::toolTipText},
                        parent) {
    setObjectName(QStringLiteral("searchClientWidget"));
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
    orderButton_ = new ClientOrderButton(this);
    // Called once both buttons exist, as the base works on the members assigned just above.
    watchButtons();
    buttons->addWidget(clearButton_, 0, Qt::AlignHCenter);
    buttons->addWidget(orderButton_, 0, Qt::AlignHCenter);
    // Centred beside the card; spacers would make the picker take every free pixel of height.
    layout->addLayout(buttons);
    layout->setAlignment(buttons, Qt::AlignVCenter);
    // A client may be chosen from the start. It is shown last because the overrides below use
    // card_ and clearButton_, which must exist by then.
    if (selectedClient_) showChosen();
}

QFrame* SearchClientWidgetState::makeCard() {
    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("searchClientCard"));
    // A minimum, not a fixed height, so a taller tile can stretch the card.
    card_->setMinimumHeight(kFieldHeight);
    // The field or the chosen tile, one of them shown. A stacked layout
    // would make the picker take every free pixel of height.
    fieldSlot_ = new QVBoxLayout(card_);
    fieldSlot_->setContentsMargins(0, 0, 0, 0);
    makeField();
    watchSearchField();
    fieldSlot_->addWidget(field_);
    return card_;
}

ClientListTile* SearchClientWidgetState::chosenTile() const {
    // The cast is unchecked: it holds as long as tile_ only ever gets what makeChosenTile returns.
    // A null tile_ stays null.
    return static_cast<ClientListTile*>(tile_);
}

QWidget* SearchClientWidgetState::makeChosenTile(const Client& client, bool onDesktop) {
    ClientListTileOptions options;
    // No background and no elevation of its own, so the tile looks like part of the card around
    // it.
    options.backgroundColor = QColor(Qt::transparent);
    options.elevation = 0;
    options.widgetMargin = onDesktop ? QMargins(8, 0, 8, 8) : QMargins();
    auto* tile = new ClientListTile(client, options, card_);
    tile->setObjectName(QStringLiteral("chosenClientTile"));
    // The tile is as high as it asks, where the field would be; never taller.
    tile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return tile;
}

void SearchClientWidgetState::buildButtons(bool clearable) {
    // A hidden button takes no room in the column, so the order button alone is then centred
    // beside the card.
    clearButton_->setVisible(clearable);
}

void SearchClientWidgetState::showField() {
    // There is no tile before the first choice, hence the check.
    if (tile_) tile_->hide();
    field_->setSearching(true);
}
