/*
 * Shows the board's filter button on a small stage of its own, with different filters applied.
 * stageWith() prepares the clients, then builds the stage as the owner; the checks reach the
 * button through the stage, open its card and, for one state, the client list inside it. They are
 * therefore steps as well as tests: each opens what is still closed and reports true only when the
 * client rows have loaded.
 */
#include "tests/screens/orders_filter_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "pages/home/clients/client_search_field.h"
#include "pages/orders/filter_card_overlay.h"
#include "pages/orders/filter_search_client_widget.h"
#include "pages/orders/filtter_button.h"
#include "tests/screens/hostile_names.h"
#include "tests/screens/picker_clients.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/layout_audit.h"

namespace {

// The board's bar with the filter button at its end, over an empty board.
class OrdersFilterStage : public QWidget {
public:
    // Takes the filter by value and moves it into the button's options. The save callback stays
    // empty, so a saved filter is reported to nobody here.
    explicit OrdersFilterStage(OrdersFilter applied) {
        setObjectName(QStringLiteral("ordersFilterStage"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 8, 16, 16);
        bar_ = new QWidget(this);
        auto* bar = new QHBoxLayout(bar_);
        bar->setContentsMargins(0, 0, 0, 0);
        auto* title = new QLabel(MyString::tr("Orders"), bar_);
        QFont font = title->font();
        font.setPixelSize(20);
        font.setBold(true);
        title->setFont(font);
        // The stretch of 1 gives the title the spare width, which pushes the button to the end of
        // the bar.
        bar->addWidget(title, 1);
        button_ = new FiltterButtonState({.appliedFilter = std::move(applied), .onFilterSaved = {}}, bar_);
        bar->addWidget(button_);
        layout->addWidget(bar_);
        layout->addStretch();
    }

    FiltterButtonState* button() const { return button_; }
    // The open card covers the bar's end, the button's corner with it, on purpose.
    void coverBar() { bar_->setProperty(LayoutAudit::kExemptProperty, true); }

private:
    QWidget* bar_;
    FiltterButtonState* button_;
};

// The cast is unchecked: it holds only for screens whose root widget is the stage that stageWith()
// builds.
FiltterButtonState* buttonOf(QWidget* screen) {
    return static_cast<OrdersFilterStage*>(screen)->button();
}

// Takes a function and not a filter, so that clients such as PickerClients::longFrench() are asked
// for when the screen is made, after seeding, and not while the catalog is being put together.
ScreenFactory stageWith(std::function<OrdersFilter()> applied) {
    return [applied = std::move(applied)](ScreenFixture& fixture) {
        PickerClients::withoutAddressLookup();
        PickerClients::seed(fixture);
        return HostileNames::asOwner(fixture, [&] { return new OrdersFilterStage(applied()); });
    };
}

// Opens the card once, then waits for its client search's first page.
bool cardOpened(QWidget* screen) {
    FiltterButtonState* button = buttonOf(screen);
    // Opens the card only when there is none, so the check can be repeated. The bar is exempted
    // before the card covers it.
    if (!button->cardEntry()) {
        static_cast<OrdersFilterStage*>(screen)->coverBar();
        button->showOverlay();
    }
    const FilterSearchClientWidgetState* picker = button->clientPicker();
    return picker && !picker->loading && picker->rows().rowCount() > 0;
}

// The card open and its client search's list open under the field.
bool listOpened(QWidget* screen) {
    // Opens the card if needed, and its success proves that the picker is not null.
    if (!cardOpened(screen)) return false;
    FilterSearchClientWidgetState* picker = buttonOf(screen)->clientPicker();
    if (!picker->overlay()) {
        picker->searchField()->lineEdit()->setFocus(Qt::MouseFocusReason);
        picker->_showOverlay();
    }
    // Tested again because cardOpened() looked before the list was opened, and opening it may
    // change the loading state or the rows.
    return !picker->loading && picker->rows().rowCount() > 0;
}

}  // namespace

ScreenEntry ordersFilterScreen() {
    // Neither this entry nor "applied" has a check of its own, as both leave the card closed and
    // have no client search to wait for.
    ScreenEntry entry{QStringLiteral("orders-filter"),
                      stageWith([] { return OrdersFilter{}; }),
                      {},
                      std::chrono::seconds(10)};
    entry.states = {
        {QStringLiteral("applied"), stageWith([] {
             return OrdersFilter{.client = PickerClients::longFrench(), .status = ExpirationStatus::warning};
         })},
        {QStringLiteral("card"), stageWith([] {
             return OrdersFilter{.client = PickerClients::longFrench(), .status = ExpirationStatus::critical};
         }),
         cardOpened},
        {QStringLiteral("card-arabic"), stageWith([] {
             return OrdersFilter{.client = PickerClients::longArabic(), .status = ExpirationStatus::expired};
         }),
         cardOpened},
        {QStringLiteral("card-empty"), stageWith([] { return OrdersFilter{}; }), cardOpened},
        {QStringLiteral("list"), stageWith([] { return OrdersFilter{.status = ExpirationStatus::stable}; }),
         listOpened},
    };
    return entry;
}
