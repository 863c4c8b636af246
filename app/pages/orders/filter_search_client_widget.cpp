#include "pages/orders/filter_search_client_widget.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "models/client_order_by.h"
#include "pages/home/clients/client_order_button.h"
#include "pages/home/clients/client_search_field.h"
#include "pages/home/clients/client_source.h"
#include "pages/home/clients/clients_page.h"
#include "pages/home/picker_field_watch.h"
#include "pages/orders/filter_client_list_tile.h"
#include "shared/list/filter_client_row_painter.h"
#include "shared/phone_field/phone_code_picker.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

FilterSearchClientWidgetState::FilterSearchClientWidgetState(FilterSearchClientWidget widget, QWidget* parent)
    : FilterSearchClientWidgetStateBase(parent),
      widget_(std::move(widget)),
      selectedClient_(widget_.client),
      rows_(this, FilterClientRowPainter::samePainting),
      delegate_(std::make_shared<FilterClientRowPainter>(), FilterClientRowPainter::kRowHeight, this) {
    setObjectName(QStringLiteral("filterSearchClientWidget"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    rows_.setDisplayText([](const Client& client) { return client.displayName().simplified(); });
    rows_.setToolTipText([](const Client& client) {
        const QString name = client.displayName().simplified();
        return client.phoneNumber.isEmpty() ? name : name + u'\n' + client.phoneNumber;
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    makeCard();
    layout->addWidget(card_);
    if (selectedClient_) showChosen();
}

FilterSearchClientWidgetState::~FilterSearchClientWidgetState() {
    // The field going tells of its focus leaving, which this no longer hears.
    delete watch_;
    delete overlay_;
}

void FilterSearchClientWidgetState::makeCard() {
    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("filterClientCard"));
    auto* row = new QHBoxLayout(card_);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(0);
    content_ = new QVBoxLayout;
    content_->setContentsMargins(0, 0, 0, 0);
    field_ = new ClientSearchField(ClientSearchField::Look::plain, card_);
    field_->label()->setWordWrap(true);
    field_->setOrder(ClientOrderBy::value(), false);
    // The dial code and the one control after it share at most 100.
    field_->phoneCodePicker()->setMaximumWidth(kSuffixWidthWithDialCode - kSuffixWidth);
    content_->addWidget(field_);
    row->addLayout(content_, 1);
    row->addWidget(makeSuffix(), 0, Qt::AlignVCenter);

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

QWidget* FilterSearchClientWidgetState::makeSuffix() {
    suffix_ = new QWidget(card_);
    suffix_->setFixedWidth(kSuffixWidth);
    auto* layout = new QVBoxLayout(suffix_);
    layout->setContentsMargins(0, 0, 0, 0);
    clearButton_ = new QToolButton(suffix_);
    clearButton_->setObjectName(QStringLiteral("clearFilterClientButton"));
    clearButton_->setAutoRaise(true);
    clearButton_->setFixedSize(kSuffixWidth, kSuffixWidth);
    clearButton_->setIconSize({20, 20});
    connect(clearButton_, &QToolButton::clicked, this, [this] { clear(); });
    orderButton_ = new ClientOrderButton(suffix_);
    orderButton_->setFixedSize(kSuffixWidth, kSuffixWidth);
    orderButton_->setFlipOnLongPress(true);
    connect(orderButton_, &ClientOrderButton::changed, this, [this] { onOrderChanged(); });
    layout->addWidget(clearButton_);
    layout->addWidget(orderButton_);
    clearButton_->hide();
    return suffix_;
}

bool FilterSearchClientWidgetState::descending() const {
    return orderButton_->descending();
}

int FilterSearchClientWidgetState::suffixWidth() const {
    const QWidget* dialCode = field_->phoneCodePicker();
    const bool dialShown = !selectedClient_ && dialCode->isVisibleTo(this);
    return kSuffixWidth + (dialShown ? dialCode->width() : 0);
}

void FilterSearchClientWidgetState::clearSelectedClient() {
    if (!selectedClient_) return;
    selectedClient_.reset();
    showField();
    setState();
}

engine::Stream<QList<Client>> FilterSearchClientWidgetState::getStream(int size,
                                                                       const std::optional<Client>& cursor,
                                                                       const std::optional<Client>& before) {
    const ClientOrderBy order = ClientOrderBy::value();
    const QString typed = field_->settledText();
    const QString query =
        typed.isEmpty() ? QString() : ClientsPageState::formatQuery(typed, order, field_->dialCountry());
    return clientChunk(order, descending(), query, size, cursor, before);
}

void FilterSearchClientWidgetState::build2() {
    field_->setOrder(ClientOrderBy::value(), descending());
    showSuffixControl(!field_->lineEdit()->text().isEmpty() || selectedClient_);
    clearButton_->setToolTip(MyString::tr("Clear"));
    clearButton_->setIcon(
        AppIcons::icon(AppIcons::Name::close, ThemeService::baseTheme().colors.onSurface, 20));
    if (tile_ && selectedClient_ && tileOnDesktop_ != desktop()) showChosen();
    QColor rest = ThemeService::baseTheme().colors.onSurface;
    rest.setAlphaF(0.5);
    const QString sheet = PickerFieldWatch::cardSheet(card_->objectName(), hovered_, focused_, rest);
    if (card_->styleSheet() != sheet) card_->setStyleSheet(sheet);
    rows_.follow(chunks, restarts());
    if (!overlay_) return;
    overlay_->setTexts(MyString::tr("Empty List"), MyString::tr("There is an error"));
    overlay_->setSelectedId(selectedClient_ ? std::optional(selectedClient_->id) : std::nullopt);
    const bool noFirstPage = chunks.empty() || chunks.front().isEmpty();
    overlay_->setStatus({.loading = loading, .failed = error, .empty = noFirstPage});
}

void FilterSearchClientWidgetState::showSuffixControl(bool clearable) {
    QWidget* incoming = clearable ? static_cast<QWidget*>(clearButton_) : orderButton_;
    QWidget* outgoing = clearable ? static_cast<QWidget*>(orderButton_) : clearButton_;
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
    connect(fade, &QPropertyAnimation::finished, incoming,
            [incoming] { incoming->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void FilterSearchClientWidgetState::dispose() {
    delete overlay_;
    FilterSearchClientWidgetStateBase::dispose();
}

void FilterSearchClientWidgetState::hideEvent(QHideEvent* event) {
    FilterSearchClientWidgetStateBase::hideEvent(event);
    if (overlay_) _removeOverlay();
}

void FilterSearchClientWidgetState::_showOverlay() {
    if (overlay_ || !mounted()) return;
    overlay_ = new ClientPickerOverlay(card_, &rows_, &delegate_);
    overlay_->onDismissed = [this] { _removeOverlay(); };
    overlay_->onChosen = [this](const Client& client) { choose(client); };
    build2();
}

void FilterSearchClientWidgetState::_removeOverlay() {
    hovered_ = false;
    focused_ = false;
    field_->lineEdit()->clearFocus();
    if (overlay_) overlay_->deleteLater();
    overlay_ = nullptr;
    setState();
}

void FilterSearchClientWidgetState::choose(const Client& client) {
    selectedClient_ = client;
    showChosen();
    if (widget_.onChanged) widget_.onChanged(client);
    _removeOverlay();
}

void FilterSearchClientWidgetState::clear() {
    field_->clear();
    selectedClient_.reset();
    showField();
    if (widget_.onChanged) widget_.onChanged(std::nullopt);
    _removeOverlay();
}

void FilterSearchClientWidgetState::showChosen() {
    tileOnDesktop_ = desktop();
    FilterClientListTile::Options options;
    options.selectableNumber = true;
    options.backgroundColor = QColor(Qt::transparent);
    options.elevation = 0;
    options.margin = tileOnDesktop_ ? QMargins(4, 0, 4, 4) : QMargins();
    delete tile_;
    tile_ = new FilterClientListTile(*selectedClient_, options, card_);
    tile_->setObjectName(QStringLiteral("chosenFilterClientTile"));
    // As high as its name's lines ask at the card's width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    tile_->setSizePolicy(policy);
    content_->addWidget(tile_);
    field_->hide();
}

void FilterSearchClientWidgetState::showField() {
    delete tile_;
    tile_ = nullptr;
    field_->show();
}

void FilterSearchClientWidgetState::onOrderChanged() {
    field_->setOrder(ClientOrderBy::value(), descending());
    refresh();
}
