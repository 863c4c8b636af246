/*
 * Turns typing into place searches and hands the chosen place on. An edit restarts a timer; when
 * it runs out, a coroutine asks the geocoding service and fills the suggestion box, and a choice
 * there is written into the field and emitted. Timer, searches and closing share one generation
 * counter: whatever raises it makes the answers still under way void. Theme, language and
 * direction changes come in through changeEvent().
 */
#include "shared/address_picker/address_search_bar.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "services/geo/geo_coding_service.h"
#include "shared/address_picker/address_suggestion_box.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

// The 24px radii in the style sheet are half this height, which makes the back button a circle and
// the card a pill; change them together.
constexpr int kBarHeight = 48;
constexpr int kIconSize = 22;

// A soft shadow under a control floating over the map.
void addressSearchBarLift(QWidget* widget) {
    // An effect serves one widget at a time, so each call makes its own; the widget owns it from
    // here on.
    auto* shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 60));
    widget->setGraphicsEffect(shadow);
}

}  // namespace

// Members are built in the order the header declares them: card_ has to come before the icon,
// field and clear button that take it as parent.
AddressSearchBar::AddressSearchBar(QWidget* parent)
    : QWidget(parent),
      back_(new QToolButton(this)),
      card_(new QFrame(this)),
      searchIcon_(new QLabel(card_)),
      field_(new QLineEdit(card_)),
      clear_(new QToolButton(card_)),
      suggestions_(new AddressSuggestionBox(this)) {
    setObjectName(QStringLiteral("addressSearchBar"));
    back_->setObjectName(QStringLiteral("addressPickerBack"));
    card_->setObjectName(QStringLiteral("addressSearchCard"));
    field_->setObjectName(QStringLiteral("addressSearchField"));
    clear_->setObjectName(QStringLiteral("addressSearchClear"));

    back_->setFixedSize(kBarHeight, kBarHeight);
    back_->setIconSize(QSize(kIconSize, kIconSize));
    back_->setCursor(Qt::PointingHandCursor);
    addressSearchBarLift(back_);

    card_->setFixedHeight(kBarHeight);
    addressSearchBarLift(card_);
    searchIcon_->setFixedSize(kIconSize, kIconSize);
    clear_->setIconSize(QSize(kIconSize - 2, kIconSize - 2));
    clear_->setCursor(Qt::PointingHandCursor);
    // Lets eventFilter() see Down and Escape before the line edit does.
    field_->installEventFilter(this);

    auto* cardRow = new QHBoxLayout(card_);
    cardRow->setContentsMargins(16, 0, 8, 0);
    cardRow->setSpacing(8);
    cardRow->addWidget(searchIcon_);
    cardRow->addWidget(field_, 1);
    cardRow->addWidget(clear_);

    auto* barRow = new QHBoxLayout;
    barRow->setSpacing(8);
    barRow->addWidget(back_);
    barRow->addWidget(card_, 1);

    // The box hangs under the field, not under the back button.
    auto* boxRow = new QHBoxLayout;
    boxRow->setSpacing(0);
    // The back button's width plus the row's spacing, 48 + 8 = 56, brings the box level with the
    // card.
    boxRow->addSpacing(kBarHeight + 8);
    boxRow->addWidget(suggestions_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addLayout(barRow);
    layout->addLayout(boxRow);

    settle_.setSingleShot(true);
    settle_.setTimerType(Qt::PreciseTimer);
    settle_.setInterval(kSettle);
    connect(&settle_, &QTimer::timeout, this, &AddressSearchBar::searchSettled);
    // Typing only: the name put in by a chosen suggestion is not searched.
    connect(field_, &QLineEdit::textEdited, this, &AddressSearchBar::edited);
    connect(clear_, &QToolButton::clicked, this, &AddressSearchBar::clearSearch);
    connect(back_, &QToolButton::clicked, this, &AddressSearchBar::backRequested);
    connect(suggestions_, &AddressSuggestionBox::chosen, this, [this](const Address& place) {
        field_->setText(place.display_name.value_or(QString()));
        // A name longer than the field then shows its beginning, not its end.
        field_->setCursorPosition(0);
        field_->setFocus(Qt::OtherFocusReason);
        emit chosen(place);
    });
    connect(suggestions_, &AddressSuggestionBox::leaveRequested, this,
            [this] { field_->setFocus(Qt::OtherFocusReason); });
    translate();
    applyTheme();
}

void AddressSearchBar::edited(const QString& text) {
    // Spaces alone count as empty and are wiped too. The clear() this leads to does not come back
    // here, since textEdited is not sent for changes made by code.
    if (text.trimmed().isEmpty()) {
        clearSearch();
        return;
    }
    // Starting a running timer begins its interval again: keys at 0, 300 and 500 ms give a single
    // search at 1100 ms.
    settle_.start();
}

void AddressSearchBar::searchSettled() {
    // Read again here because code may have changed the field during the pause without edited()
    // hearing of it.
    const QString text = field_->text().trimmed();
    if (text.isEmpty()) return;
    suggestions_->showLoading();
    // The number is raised before the search starts, so an earlier one still waiting is already
    // outdated.
    engine::detach(search(text, ++generation_));
}

void AddressSearchBar::clearSearch() {
    closeSuggestions();
    field_->clear();
}

void AddressSearchBar::closeSuggestions() {
    // Both steps are needed: stopping the timer prevents a search not yet begun, and raising the
    // number drops the answer of one already sent. Without either, the box could open again after
    // being closed.
    settle_.stop();
    ++generation_;
    suggestions_->clear();
}

QCoro::Task<> AddressSearchBar::search(QString text, int generation) {
    // The bar can be destroyed while the coroutine waits, so after the co_await no member may be
    // touched until this pointer has been checked. The text is taken by value for the same reason:
    // it lives in the coroutine.
    const QPointer<AddressSearchBar> self(this);
    QList<Address> places;
    bool failed = false;
    try {
        auto searching = GeoCodingService::search(text);
        places = co_await std::move(searching);
    } catch (const std::exception& error) {
        qWarning().noquote() << "The place search failed:" << error.what();
        // Only noted here, so that a failure passes the same check as an answer and an outdated
        // one cannot replace newer results.
        failed = true;
    }
    // A newer text, a cleared field or a closed picker: this answer is not wanted.
    if (!self || generation != self->generation_) co_return;
    if (failed)
        self->suggestions_->showFailure();
    else
        self->suggestions_->showPlaces(places);
}

bool AddressSearchBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true keeps the key from the field. When focusFirstRow() returns false, Down
        // goes on as usual.
        if (key == Qt::Key_Down && suggestions_->focusFirstRow()) return true;
        // Escape closes the open box first; the picker's own Escape comes after.
        if (key == Qt::Key_Escape && suggestions_->isVisible()) {
            closeSuggestions();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AddressSearchBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::PaletteChange) applyTheme();
    // Handled apart from the theme, as applyTheme() returns early while the brightness is
    // unchanged and would leave the arrow pointing the old way.
    if (event->type() == QEvent::LayoutDirectionChange) pointBackArrow();
    QWidget::changeEvent(event);
}

void AddressSearchBar::translate() {
    field_->setPlaceholderText(MyString::tr("Search for Location"));
    back_->setToolTip(MyString::tr("Back"));
    clear_->setToolTip(MyString::tr("Clear"));
}

void AddressSearchBar::applyTheme() {
    const ThemeData theme = ThemeService::baseTheme();
    // Empty before the first call, which therefore gets past this test. The new value must be
    // stored before setStyleSheet(), or the palette change that call sends would restyle again and
    // again.
    if (themedDark_ == theme.dark) return;
    themedDark_ = theme.dark;
    const ThemeColors& colors = theme.colors;
    const QString hover = ThemeStyleSheet::blend(colors.surface, colors.onSurface, 0.08).name();
    setStyleSheet(
        QStringLiteral(
            "QToolButton#addressPickerBack { background: %1; border: 1px solid %2;"
            " border-radius: 24px; }"
            "QToolButton#addressPickerBack:hover { background: %3; }"
            "QFrame#addressSearchCard { background: %1; border: 1px solid %2; border-radius: 24px; }"
            "QLineEdit#addressSearchField { background: transparent; border: none; padding: 0px;"
            " color: %4; font-size: 15px; }"
            "QToolButton#addressSearchClear { background: transparent; border: none;"
            " border-radius: 16px; min-width: 32px; min-height: 32px; }"
            "QToolButton#addressSearchClear:hover { background: %3; }")
            .arg(colors.surface.name(), colors.border.name(), hover, colors.onSurface.name()));
    // Icons are pixmaps painted in a fixed colour that the style sheet cannot reach, so they are
    // made anew with each theme.
    pointBackArrow();
    searchIcon_->setPixmap(
        AppIcons::pixmap(AppIcons::Name::search, colors.hint, kIconSize, devicePixelRatioF()));
    clear_->setIcon(AppIcons::icon(AppIcons::Name::close, colors.hint, kIconSize - 2));
}

void AddressSearchBar::pointBackArrow() {
    // The arrow points to where the user came from: the start of the line.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    back_->setIcon(AppIcons::icon(rtl ? AppIcons::Name::arrowForward : AppIcons::Name::arrowBack,
                                  ThemeService::baseTheme().colors.onSurface, kIconSize));
}
