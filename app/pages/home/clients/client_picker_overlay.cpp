/*
 * Shows the model's clients as rows in the overlay's card and keeps the list as tall as its rows.
 * Inserted, removed or reset rows lead to fitList, which sizes the list, marks the selected client
 * again and has the card placed anew. A pressed row passes through choose to the onChosen
 * callback. The selection is held as an id, not a row number, so it can be found again after rows
 * shift.
 */
#include "pages/home/clients/client_picker_overlay.h"

#include <QItemSelectionModel>
#include <QListView>

#include "shared/list/row_delegate.h"

ClientPickerOverlay::ClientPickerOverlay(QWidget* field, EntityListModel<Client>* model,
                                         RowDelegate* delegate)
    : PickerOverlay(field, AppIcons::Name::personOff, std::nullopt),
      model_(model),
      rowHeight_(delegate->rowHeight()),
      list_(new QListView) {
    setObjectName(QStringLiteral("clientPickerOverlay"));
    card()->setObjectName(QStringLiteral("clientPickerCard"));
    list_->setFrameShape(QFrame::NoFrame);
    delegate->install(list_);
    list_->setModel(model);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    delegate->onActivated = [this](int row) { choose(row); };
    delegate->onContextMenu = [this](int row, const QPoint&) { choose(row); };
    // The rows follow the live list: the card grows and shrinks with them.
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { fitList(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { fitList(); });
    // A move keeps the number of rows, so the height stands and only the mark is set again.
    connect(model, &QAbstractItemModel::rowsMoved, this, [this] { setSelectedId(selectedId_); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { fitList(); });
    setRows(list_);
    // Rows already in the model send no signal, so they are fitted once here.
    fitList();
}

void ClientPickerOverlay::setSelectedId(const std::optional<QString>& clientId) {
    selectedId_ = clientId;
    QItemSelectionModel* selection = list_->selectionModel();
    // Without an id the loop ends at once, and with an id that is not loaded it runs out; both
    // clear the mark.
    for (int row = 0; clientId && row < model_->rowCount(); ++row)
        if (model_->idAt(row) == *clientId)
            return selection->select(model_->index(row), QItemSelectionModel::ClearAndSelect);
    selection->clearSelection();
}

void ClientPickerOverlay::choose(int row) {
    if (row < 0 || row >= model_->rowCount() || !onChosen) return;
    // The callback may close the list, and this with it.
    const Client client = model_->itemAt(row);
    onChosen(client);
}

void ClientPickerOverlay::fitList() {
    // With rows 48 high, three clients make a list 144 high, so it needs no scrolling of its own.
    list_->setFixedHeight(model_->rowCount() * rowHeight_);
    list_->setVisible(model_->rowCount() > 0);
    setSelectedId(selectedId_);
    placeCard();
}
