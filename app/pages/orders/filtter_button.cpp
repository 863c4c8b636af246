/*
 * Draws a round filter button with a count badge and runs the card in which a draft filter is
 * edited. A press copies the applied filter into filters_, builds the card over the window and
 * fills it. Edits made in the card end in onChange, which replaces the draft, redraws the button
 * and refreshes the card. Saving hands a copy of the draft to the callback and then closes the
 * card, while dismissing closes it without calling back.
 */
#include "pages/orders/filtter_button.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "extensions/my_string.h"
#include "extensions/num_extensions.h"
#include "mixin/my_build_context.h"
#include "pages/orders/expiration_status_field.h"
#include "pages/orders/filter_card_overlay.h"
#include "pages/orders/filter_search_client_widget.h"
#include "routing/get_rect.h"
#include "shared/save_button.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

// Half of this side hangs past the button: the widget is 40 + 9 = 49 square and the badge starts
// at 49 - 18 = 31, so it covers the button's last 9 pixels each way.
constexpr int kFiltterBadgeSide = 18;
constexpr int kFiltterIconSize = 22;
constexpr int kFiltterCardPadding = 12;

// The round icon button: its fill painted once, at exactly the opacity asked
// (a translucent style sheet background is laid twice by the tool button's style).
class FiltterIconButton : public QToolButton {
public:
    using QToolButton::QToolButton;

    qreal fillOpacity = 0.1;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = ThemeService::baseTheme().colors.primary;
        // Hover and press add up: an empty filter goes from 0.1 to 0.18 under the pointer and 0.26
        // while pressed, a set one from 0.3 up to 0.46. The cap keeps the sum a valid alpha.
        fill.setAlphaF(std::min(1.0, fillOpacity + (underMouse() ? 0.08 : 0.0) + (isDown() ? 0.08 : 0.0)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(rect()));
        // One centre is moved onto the other: a 40 pixel button and a 22 pixel icon have integer
        // centres 19 and 10, so the icon starts at 9.
        const QRect box(QPoint(), iconSize());
        painter.drawPixmap(box.translated(rect().center() - box.center()),
                           icon().pixmap(iconSize(), devicePixelRatioF()));
    }
};

}  // namespace

FiltterButtonState::FiltterButtonState(FiltterButton widget, QWidget* parent)
    : FiltterButtonStateBase(parent),
      widget_(std::move(widget)),
      filters_(widget_.appliedFilter),
      button_(new FiltterIconButton(this)),
      badge_(new QLabel(this)) {
    setObjectName(QStringLiteral("filtterButton"));
    // Room for the badge to stand over the button's lower end corner.
    setFixedSize(kButtonSide + kFiltterBadgeSide / 2, kButtonSide + kFiltterBadgeSide / 2);
    button_->setObjectName(QStringLiteral("filtterIconButton"));
    button_->setFixedSize(kButtonSide, kButtonSide);
    button_->setCursor(Qt::PointingHandCursor);
    button_->setIconSize({kFiltterIconSize, kFiltterIconSize});
    button_->move(0, 0);
    connect(button_, &QToolButton::clicked, this, [this] { showOverlay(); });
    badge_->setObjectName(QStringLiteral("filtterBadge"));
    badge_->setAlignment(Qt::AlignCenter);
    badge_->setFixedSize(kFiltterBadgeSide, kFiltterBadgeSide);
    // A press on the overlapped corner goes through the badge to the button beneath.
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // It stands over the button's corner on purpose.
    badge_->setProperty("layoutAuditExempt", true);
    build();
}

FiltterButtonState::~FiltterButtonState() {
    // A card left open must not act for a button that is gone.
    if (cardEntry_) {
        cardEntry_->hide();
        cardEntry_->deleteLater();
    }
}

void FiltterButtonState::build() {
    const ThemeColors colours = ThemeService::baseTheme().colors;
    button_->setIcon(AppIcons::icon(AppIcons::Name::filterList, colours.primary, kFiltterIconSize));
    button_->setToolTip(MyString::tr("Filtter"));
    // The member is typed as a plain QToolButton because the drawing class is local to this file.
    // The constructor puts nothing else there, so the cast holds. The opacity is a bare field,
    // hence the update() after it.
    static_cast<FiltterIconButton*>(button_)->fillOpacity = filters_.notEmpty() ? 0.3 : 0.1;
    button_->update();
    badge_->setText(NumExtensions::format(filters_.count()));
    badge_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: %3px;"
                                         " font-size: 11px; font-weight: bold; }")
                              .arg(colours.error.name(), colours.onError.name())
                              .arg(kFiltterBadgeSide / 2));
    badge_->setVisible(filters_.notEmpty());
    placeBadge();
}

void FiltterButtonState::placeBadge() {
    // At the lower end corner: the right in a left-to-right interface.
    const int x = layoutDirection() == Qt::RightToLeft ? 0 : width() - kFiltterBadgeSide;
    // Right to left, the two swap sides: the button moves to 49 - 40 = 9 and the badge to 0, so
    // the overlap stays 9 pixels wide.
    button_->move(layoutDirection() == Qt::RightToLeft ? width() - kButtonSide : 0, 0);
    badge_->move(x, height() - kFiltterBadgeSide);
    badge_->raise();
}

void FiltterButtonState::changeEvent(QEvent* event) {
    FiltterButtonStateBase::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) placeBadge();
    if (event->type() == QEvent::LanguageChange) refreshCard();
}

void FiltterButtonState::resizeEvent(QResizeEvent* event) {
    FiltterButtonStateBase::resizeEvent(event);
    placeBadge();
}

// Works from the button's rectangle in the window. A 40 pixel button at (600, 100) gives left 625
// and top 115, or left 305 when the card's width is taken off. In a window 900 wide the left edge
// may not pass 580, so 625 becomes 580. The inner max keeps the upper bound from going negative in
// a window narrower than the card, as std::clamp needs ordered bounds.
QPoint FiltterButtonState::cardPosition(QWidget* window) const {
    const QRect rect = GetRect::raw(button_, window).toRect();
    const MyBuildContext context(this);
    int left = rect.left() + kCardOffset;
    // To the reading side: away from the button's start on a desktop, towards it elsewhere.
    if (context.lor() != context.desktop()) left -= kCardWidth;
    const int top = rect.top() + rect.height() - kCardOffset;
    // Kept inside the window, whatever the button's place.
    left = std::clamp(left, 0, std::max(0, window->width() - kCardWidth));
    return {left, std::max(0, top)};
}

void FiltterButtonState::showOverlay() {
    // The draft starts again from the applied filter, so edits dropped with an earlier card do not
    // come back.
    filters_ = widget_.appliedFilter;
    build();
    if (cardEntry_) return;
    QWidget* window = this->window();
    // The card may outlive this state by a moment (it goes later): it then stays put.
    cardEntry_ = new FilterCardOverlay(
        window,
        [self = QPointer<FiltterButtonState>(this), window]() -> std::optional<QPoint> {
            if (!self) return std::nullopt;
            return self->cardPosition(window);
        },
        kCardWidth);
    cardEntry_->onDismissed = [this] { removeOverlay(); };
    // The order matters: cardBuilder creates the widgets, refreshCard writes to them without null
    // checks, and the card is fitted once its texts are there.
    cardBuilder(cardEntry_);
    refreshCard();
    cardEntry_->fitCard();
}

void FiltterButtonState::removeOverlay() {
    if (cardEntry_) {
        // Deletion waits for the event loop, because this can run from inside the card's own save
        // button or dismissal callback.
        cardEntry_->hide();
        cardEntry_->deleteLater();
    }
    // Cleared by hand: the guarded pointer would stay set until the deferred deletion, and a press
    // before then would make showOverlay return without a new card.
    cardEntry_ = nullptr;
    setState();
    build();
}

// Builds the widgets once per opening, under the card, so they go with it. The title's text, the
// clear button's look and the status are left to refreshCard, which can run again on a language
// change. The client is given only at creation, so clearing it later goes through
// clearClientState.
void FiltterButtonState::cardBuilder(FilterCardOverlay* overlay) {
    QFrame* card = overlay->card();
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(kFiltterCardPadding, kFiltterCardPadding, kFiltterCardPadding,
                               kFiltterCardPadding);
    layout->setSpacing(12);

    auto* head = new QHBoxLayout;
    title_ = new QLabel(card);
    title_->setObjectName(QStringLiteral("filtterTitle"));
    QFont titleFont = ThemeService::baseTheme().textStyle(TextStyleRole::titleMedium).font;
    titleFont.setWeight(QFont::Bold);
    title_->setFont(titleFont);
    head->addWidget(title_, 1);
    clearAll_ = new QToolButton(card);
    clearAll_->setObjectName(QStringLiteral("clearAllButton"));
    clearAll_->setAutoRaise(true);
    clearAll_->setCursor(Qt::PointingHandCursor);
    clearAll_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(clearAll_, &QToolButton::clicked, this, [this] { clearAll(); });
    head->addWidget(clearAll_);
    layout->addLayout(head);

    clientPickerKey_ = new FilterSearchClientWidgetState(
        {.client = filters_.client,
         .onChanged = [this](std::optional<Client> client) { onClientChange(client); },
         .key = QStringLiteral("filterClientPicker")},
        card);
    layout->addWidget(clientPickerKey_);

    statusField_ = new ExpirationStatusField(card);
    statusField_->onChanged = [this](std::optional<ExpirationStatus> status) { onStatusChange(status); };
    layout->addWidget(statusField_);

    save_ = new SaveButton([this] { save(); }, QString(), card);
    save_->setObjectName(QStringLiteral("filtterSaveButton"));
    // Room the card keeps after "Clear All" goes above the save button.
    layout->addStretch(1);
    layout->addWidget(save_);
}

void FiltterButtonState::refreshCard() {
    if (!cardEntry_) return;
    const ThemeColors colours = ThemeService::baseTheme().colors;
    title_->setText(MyString::tr("Filtter"));
    clearAll_->setText(MyString::tr("Clear All"));
    clearAll_->setIcon(AppIcons::icon(AppIcons::Name::close, colours.error, 18));
    clearAll_->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; padding: 4px 8px; }")
                                 .arg(colours.error.name()));
    statusField_->setStatus(filters_.status);
    cardEntry_->fitCard();
}

void FiltterButtonState::onClientChange(const std::optional<Client>& client) {
    onChange(filters_.copyWith(client, filters_.status));
}

void FiltterButtonState::onStatusChange(std::optional<ExpirationStatus> status) {
    onChange(filters_.copyWith(filters_.client, status));
}

// The height is held before onChange, because that call refits the card through refreshCard.
void FiltterButtonState::clearAll() {
    // The save button stays where it is, under the pointer that may press it next.
    if (cardEntry_) cardEntry_->holdHeight();
    onChange(OrdersFilter{});
}

// Client edits, status edits and clearing all arrive here. filters_ is set first, since build()
// and refreshCard() read it.
void FiltterButtonState::onChange(const OrdersFilter& filter) {
    filters_ = filter;
    build();
    setState();
    refreshCard();
    if (!filters_.client) clearClientState();
}

void FiltterButtonState::clearClientState() {
    if (clientPickerKey_) clientPickerKey_->clearSelectedClient();
}

// The callback may destroy this object, so the filter is copied to a local first to keep the
// reference handed out valid, and a guarded pointer tells afterwards whether removeOverlay can
// still be called. Without a callback the card just closes.
void FiltterButtonState::save() {
    const OrdersFilter saved = filters_;
    QPointer<FiltterButtonState> self(this);
    if (widget_.onFilterSaved) widget_.onFilterSaved(saved);
    // The board may have put a fresh button in this one's place.
    if (self) removeOverlay();
}
