#pragma once

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <functional>

#include "models/orders_filter.h"
#include "pages/orders/expiration_status_field.h"
#include "pages/orders/filter_card_overlay.h"
#include "pages/orders/filter_search_client_widget.h"
#include "shared/page_state_bases.h"
#include "shared/save_button.h"

// The request board's filter button, as the board places it: keyed by the
// applied filter's hash, so each newly applied filter gets a fresh state.
struct FiltterButton {
    // The filter the board applies now.
    OrdersFilter appliedFilter;
    // Given the filter the user saves.
    std::function<void(const OrdersFilter&)> onFilterSaved;
};

// A round filter button, stronger while its filter has a part set, with the
// number of set parts in a badge at its lower end corner. A press opens a
// 320-wide card over the board, from the applied filter: its client (the
// filter client search) and its expiry stage are edited there, "Clear All"
// empties both, and only the save button hands the filter to the board. A
// press outside the card closes it and applies nothing.
class FiltterButtonState : public FiltterButtonStateBase {
    Q_OBJECT
public:
    static constexpr int kCardWidth = 320;
    static constexpr int kCardOffset = 25;
    static constexpr int kButtonSide = 40;

    explicit FiltterButtonState(FiltterButton widget, QWidget* parent = nullptr);
    ~FiltterButtonState() override;

    const FiltterButton& widget() const { return widget_; }
    // The filter being edited.
    const OrdersFilter& filters() const { return filters_; }
    // The card while it is shown, else null.
    FilterCardOverlay* cardEntry() const { return cardEntry_; }
    // The card's client search while the card is shown, else null.
    FilterSearchClientWidgetState* clientPicker() const { return clientPickerKey_; }
    ExpirationStatusField* statusField() const { return statusField_; }
    QLabel* titleLabel() const { return title_; }
    QToolButton* clearAllButton() const { return clearAll_; }
    SaveButton* saveButton() const { return save_; }
    QToolButton* button() const { return button_; }
    QLabel* badge() const { return badge_; }

    void showOverlay();
    void removeOverlay();
    void onClientChange(const std::optional<Client>& client);
    void onStatusChange(std::optional<ExpirationStatus> status);
    void onChange(const OrdersFilter& filter);
    void clearClientState();
    void clearAll();
    void save();

protected:
    void build() override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPoint cardPosition(QWidget* window) const;
    void cardBuilder(FilterCardOverlay* overlay);
    void refreshCard();
    void placeBadge();

    FiltterButton widget_;
    OrdersFilter filters_;
    QToolButton* button_;
    QLabel* badge_;
    QPointer<FilterCardOverlay> cardEntry_;
    QPointer<FilterSearchClientWidgetState> clientPickerKey_;
    QPointer<ExpirationStatusField> statusField_;
    QPointer<QLabel> title_;
    QPointer<QToolButton> clearAll_;
    QPointer<SaveButton> save_;
};
