/*
 * Gives the client picker a compact form: one card whose main part holds the search field or the
 * chosen client's tile, and whose fixed-width end holds one of two buttons. The picker's shared
 * behaviour stays in ClientPickerState, which receives the row painter and text functions through
 * the constructor and is adapted by the overrides for the tile, the buttons and the outline. The
 * field, the tile and the buttons live in the same card_, so makeCard has to run before a client
 * can be shown.
 */
#include "pages/orders/filter_search_client_widget.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

#include "pages/home/clients/client_order_button.h"
#include "pages/home/clients/client_search_field.h"
#include "pages/orders/filter_client_list_tile.h"
#include "shared/list/filter_client_row_painter.h"
#include "shared/phone_field/phone_code_picker.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

FilterSearchClientWidgetState::FilterSearchClientWidgetState(FilterSearchClientWidget widget, QWidget* parent)
    : ClientPickerState(
          std::move(widget),
          {.painter = std::make_shared<FilterClientRowPainter>(),
           .height = FilterClientRowPainter::kRowHeight,
           .samePainting = FilterClientRowPainter::samePainting,
           .displayText = [](const Client& client) { return client.displayName().simplified(); },
           .toolTipText =
               [](const Client& client) {
                   // Line breaks and runs of spaces in the name become single spaces, so the break
                   // added next is the only one and sets the number on its own line. Without a
                   // number the tip is the name alone.
                   const QString name = client.displayName().simplified();
                   return client.phoneNumber.isEmpty() ? name : name + u'\n' + client.phoneNumber;
               }},
          parent) {
    setObjectName(QStringLiteral("filterSearchClientWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    makeCard();
    layout->addWidget(card_);
    // A client already held by the base class is shown only now, when there is a card to put the
    // tile in.
    if (selectedClient_) showChosen();
}

void FilterSearchClientWidgetState::makeCard() {
    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("filterClientCard"));
    auto* row = new QHBoxLayout(card_);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(0);
    fieldSlot_ = new QVBoxLayout;
    fieldSlot_->setContentsMargins(0, 0, 0, 0);
    // Comes before the steps below, which work on field_.
    makeField();
    // The dial code and the one control after it share at most 100.
    field_->phoneCodePicker()->setMaximumWidth(kSuffixWidthWithDialCode - kSuffixWidth);
    fieldSlot_->addWidget(field_);
    row->addLayout(fieldSlot_, 1);
    row->addWidget(makeSuffix(), 0, Qt::AlignVCenter);
    watchSearchField();
}

QWidget* FilterSearchClientWidgetState::makeSuffix() {
    auto* suffix = new QWidget(card_);
    suffix->setFixedWidth(kSuffixWidth);
    auto* layout = new QVBoxLayout(suffix);
    layout->setContentsMargins(0, 0, 0, 0);
    clearButton_ = new QToolButton(suffix);
    clearButton_->setObjectName(QStringLiteral("clearFilterClientButton"));
    clearButton_->setAutoRaise(true);
    clearButton_->setFixedSize(kSuffixWidth, kSuffixWidth);
    clearButton_->setIconSize({20, 20});
    orderButton_ = new ClientOrderButton(suffix);
    orderButton_->setFixedSize(kSuffixWidth, kSuffixWidth);
    orderButton_->setFlipOnLongPress(true);
    // Called once both buttons exist.
    watchButtons();
    layout->addWidget(clearButton_);
    layout->addWidget(orderButton_);
    // The two buttons share one place, and the order button has it first.
    clearButton_->hide();
    return suffix;
}

FilterClientListTile* FilterSearchClientWidgetState::chosenTile() const {
    // The cast relies on tile_ having been made by makeChosenTile; a null pointer stays null.
    return static_cast<FilterClientListTile*>(tile_);
}

int FilterSearchClientWidgetState::suffixWidth() const {
    const QWidget* dialCode = field_->phoneCodePicker();
    // isVisibleTo asks whether the dial code would show within this widget, so the answer is right
    // even before the window itself is on screen.
    const bool dialShown = !selectedClient_ && dialCode->isVisibleTo(this);
    // With the dial code at its widest, 100 - 40 = 60, the result is 40 + 60 = 100; with a chosen
    // client or a hidden dial code it is 40.
    return kSuffixWidth + (dialShown ? dialCode->width() : 0);
}

void FilterSearchClientWidgetState::clearSelectedClient() {
    if (!selectedClient_) return;
    // The client is dropped before the field returns and the state is refreshed, so both steps
    // already find none chosen.
    selectedClient_.reset();
    showField();
    setState();
}

std::optional<QColor> FilterSearchClientWidgetState::restOutline() const {
    QColor rest = ThemeService::baseTheme().colors.onSurface;
    rest.setAlphaF(0.5);
    return rest;
}

void FilterSearchClientWidgetState::buildButtons(bool clearable) {
    // The icon is remade ahead of the early return, so a call after a theme change recolours it
    // even when the control stays the same.
    clearButton_->setIcon(
        AppIcons::icon(AppIcons::Name::close, ThemeService::baseTheme().colors.onSurface, 20));
    QWidget* incoming = clearable ? static_cast<QWidget*>(clearButton_) : orderButton_;
    QWidget* outgoing = clearable ? static_cast<QWidget*>(orderButton_) : clearButton_;
    // Repeated calls with the same answer stop here; otherwise each would start the fade over.
    if (!incoming->isHidden() && outgoing->isHidden()) return;
    outgoing->hide();
    incoming->show();
    // The control that comes fades in where the other was.
    auto* effect = new QGraphicsOpacityEffect(incoming);
    incoming->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", incoming);
    fade->setDuration(kSuffixFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Taking the effect off deletes it and lets the button paint directly again. Using the button
    // as context drops the connection if the button is destroyed first.
    connect(fade, &QPropertyAnimation::finished, incoming,
            [incoming] { incoming->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QWidget* FilterSearchClientWidgetState::makeChosenTile(const Client& client, bool onDesktop) {
    // No callbacks are set, so the tile's event filter leaves presses to its base class.
    FilterClientListTile::Options options;
    options.selectableNumber = true;
    // The surrounding card already supplies the background, so the tile adds neither a fill nor a
    // shadow of its own.
    options.backgroundColor = QColor(Qt::transparent);
    options.elevation = 0;
    options.margin = onDesktop ? QMargins(4, 0, 4, 4) : QMargins();
    auto* tile = new FilterClientListTile(client, options, card_);
    tile->setObjectName(QStringLiteral("chosenFilterClientTile"));
    // As high as its name's lines ask at the card's width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    tile->setSizePolicy(policy);
    return tile;
}
