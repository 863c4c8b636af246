#pragma once

#include <functional>
#include <optional>

#include "models/client.h"
#include "pages/home/picker_overlay.h"
#include "shared/list/entity_list_model.h"

class QListView;
class RowDelegate;

// The client picker's list: the clients of the loaded pages, painted rows of
// the picker's model, the chosen one marked.
class ClientPickerOverlay : public PickerOverlay {
    Q_OBJECT
public:
    // The rows come from the model, drawn by the delegate; neither is taken over.
    ClientPickerOverlay(QWidget* field, EntityListModel<Client>* model, RowDelegate* delegate);

    // A row pressed, or a long press (a secondary press) ended on it.
    std::function<void(const Client&)> onChosen;

    // Marks the row of that client, none without one.
    void setSelectedId(const std::optional<QString>& clientId);

    QListView* list() const { return list_; }

private:
    void choose(int row);
    void fitList();

    EntityListModel<Client>* model_;
    int rowHeight_;
    QListView* list_;
    std::optional<QString> selectedId_;
};
