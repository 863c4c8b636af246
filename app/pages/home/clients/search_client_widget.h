#pragma once

#include "pages/home/clients/client_picker_state.h"

class ClientListTile;

// The search field with which a request chooses its client: a card with the
// field, beside it the clear and order buttons; the chosen client is shown as
// the clients page's tile.
class SearchClientWidgetState : public ClientPickerState {
    Q_OBJECT
public:
    static constexpr int kFieldHeight = 75;

    explicit SearchClientWidgetState(SearchClientWidget widget, QWidget* parent = nullptr);

    // The chosen client's tile; null until a client is first chosen.
    ClientListTile* chosenTile() const;

protected:
    double tailHeigh() const override { return kFieldHeight; }
    QWidget* makeChosenTile(const Client& client, bool onDesktop) override;
    void buildButtons(bool clearable) override;
    // The tile stays, hidden, until another client is chosen.
    void showField() override;

private:
    QFrame* makeCard();
};
