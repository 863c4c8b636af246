/*
 * Shows the state of a place search as a floating card with four stacked pages, and hands back the
 * place the user picks. The show methods and clear() store the places and pass a state to
 * display(), which turns the page, shows or hides the card and asks the parent layout for a new
 * size. For places, fitRows() then measures the wrapped names, and sizeHint() turns its result
 * into the card's height. A click, an activated row or a caller reaches choose(), which empties
 * the card before it announces the place. Rows and places_ share their order, so a row number is
 * also an index into places_.
 */
#include "shared/address_picker/address_suggestion_box.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "extensions/my_string.h"
#include "shared/progress_ring.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

// Height of the single row that stands for the loading, no-match and failure states; sizeHint()
// adds the margins to it.
constexpr int kStateRowHeight = 56;
constexpr int kRowIconSize = 20;
// A one-line name can come out lower than this: a 17 pixel text plus 20 of padding is 37, and the
// row still gets 40.
constexpr int kMinRowHeight = 40;
// Above and below a row's text, and beside it (the icon's gap and the row's padding).
constexpr int kRowPadding = 20;
constexpr int kRowChrome = 40;

}  // namespace

AddressSuggestionBox::AddressSuggestionBox(QWidget* parent)
    : QFrame(parent),
      pages_(new QStackedWidget(this)),
      loading_(new QWidget(pages_)),
      spinner_(new ProgressRing(20, loading_)),
      loadingText_(new QLabel(loading_)),
      noPlace_(new QLabel(pages_)),
      failure_(new QLabel(pages_)),
      list_(new QListWidget(pages_)) {
    // The style sheet selects the card by this name. QLabel is a QFrame too, so a plain QFrame
    // rule would put the card's border on the labels as well.
    setObjectName(QStringLiteral("addressSuggestionBox"));
    loadingText_->setObjectName(QStringLiteral("addressSuggestionLoading"));
    noPlace_->setObjectName(QStringLiteral("addressSuggestionNoPlace"));
    failure_->setObjectName(QStringLiteral("addressSuggestionFailure"));
    list_->setObjectName(QStringLiteral("addressSuggestionList"));

    auto* loadingRow = new QHBoxLayout(loading_);
    loadingRow->setContentsMargins(16, 0, 16, 0);
    loadingRow->setSpacing(12);
    loadingRow->addWidget(spinner_);
    loadingRow->addWidget(loadingText_, 1);

    noPlace_->setContentsMargins(16, 0, 16, 0);
    noPlace_->setWordWrap(true);
    failure_->setAlignment(Qt::AlignCenter);

    list_->setFrameShape(QFrame::NoFrame);
    // Long names wrap: each row is made as tall as its name needs (fitRows).
    list_->setWordWrap(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setIconSize(QSize(kRowIconSize, kRowIconSize));
    list_->setCursor(Qt::PointingHandCursor);
    // Once the list has the focus, key presses go to it and not to the card, so eventFilter() has
    // to catch them there.
    list_->installEventFilter(this);

    pages_->addWidget(loading_);
    pages_->addWidget(noPlace_);
    pages_->addWidget(failure_);
    pages_->addWidget(list_);

    auto* layout = new QVBoxLayout(this);
    // Clear of the rounded corners.
    layout->setContentsMargins(4, 8, 4, 8);
    layout->addWidget(pages_);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 70));
    setGraphicsEffect(shadow);

    // Some styles activate a row on a single click, so one click may send both signals. The first
    // choice leaves shows_ at nothing, and choose() then ignores the second.
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choose(list_->row(item)); });
    connect(list_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { choose(list_->row(item)); });
    translate();
    applyTheme();
    // An explicitly hidden child stays hidden when its parent is shown, so the card first appears
    // when display() asks for it.
    hide();
}

// Only places_ is emptied here. The list keeps its old rows on the hidden page, and choose()
// refuses them because the state is no longer places.
void AddressSuggestionBox::showLoading() {
    places_.clear();
    display(Shows::loading);
}

// Rebuilds the rows from nothing, so a current row is lost. A place without a display name still
// gets a row, with empty text, to keep row numbers equal to indexes in places_.
void AddressSuggestionBox::showPlaces(const QList<Address>& places) {
    places_ = places;
    list_->clear();
    const QIcon glyph =
        AppIcons::icon(AppIcons::Name::locationOn, ThemeService::baseTheme().colors.hint, kRowIconSize);
    for (const Address& place : places_) {
        list_->addItem(new QListWidgetItem(glyph, place.display_name.value_or(QString())));
    }
    display(places_.isEmpty() ? Shows::noPlace : Shows::places);
    // Runs after display() has made the list the current page, so that the viewport width is as
    // recent as possible. If the layout changes the width later, resizeEvent() measures again.
    fitRows();
}

void AddressSuggestionBox::fitRows() {
    // The list's own measure needs a width it has only once laid out: the
    // rows are measured here for the width the list has now.
    const int width = list_->viewport()->width();
    // With a 300 pixel viewport the text gets 300 - 20 - 40 = 240. The floor of 60 keeps the width
    // positive while the list has not been laid out yet.
    const int textWidth = std::max(60, width - list_->iconSize().width() - kRowChrome);
    const QFontMetrics metrics(list_->font());
    int total = 0;
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        // The rectangle is far taller than a name needs, so the width alone decides where the text
        // wraps.
        const QRect text =
            metrics.boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, item->text());
        const QSize hint(width, std::max(kMinRowHeight, text.height() + kRowPadding));
        // Setting a hint makes the list lay its rows out again, so an unchanged one is left alone.
        if (item->sizeHint() != hint) item->setSizeHint(hint);
        // Rows past the visible limit get a hint but add no height: seven rows of 40 make a total
        // of 200, and the last two are reached by scrolling.
        if (row < kVisibleRows) total += hint.height();
    }
    // A new geometry can resize the card and lead back here through resizeEvent(). Asking only
    // when the total has changed ends that circle.
    if (total != fittedHeight_) {
        fittedHeight_ = total;
        updateGeometry();
    }
}

void AddressSuggestionBox::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Another width wraps the names differently, so the row heights have to follow it.
    if (shows_ == Shows::places) fitRows();
}

void AddressSuggestionBox::showFailure() {
    places_.clear();
    display(Shows::failure);
}

void AddressSuggestionBox::clear() {
    places_.clear();
    list_->clear();
    display(Shows::nothing);
}

QStringList AddressSuggestionBox::rowTexts() const {
    QStringList texts;
    for (int row = 0; row < list_->count(); ++row) texts << list_->item(row)->text();
    return texts;
}

void AddressSuggestionBox::choose(int row) {
    if (shows_ != Shows::places || row < 0 || row >= places_.size()) return;
    // A copy, because clear() empties places_ and a reference into it would dangle. Clearing first
    // also means that a receiver finds the card closed and may open it again.
    const Address place = places_.at(row);
    clear();
    emit chosen(place);
}

// False tells the caller that there was no row to go to and that the focus has not moved.
bool AddressSuggestionBox::focusFirstRow() {
    if (shows_ != Shows::places || list_->count() == 0) return false;
    list_->setCurrentRow(0);
    list_->setFocus(Qt::TabFocusReason);
    return true;
}

QSize AddressSuggestionBox::sizeHint() const {
    const QMargins margins = contentsMargins() + layout()->contentsMargins();
    // Five rows of 40 give 200, plus 8 above and 8 below from the layout: 216. The other states
    // give 56 + 16 = 72. The frame's own contents margins come on top.
    const int height = shows_ == Shows::places ? fittedHeight_ : kStateRowHeight;
    return {QFrame::sizeHint().width(), height + margins.top() + margins.bottom()};
}

void AddressSuggestionBox::display(Shows what) {
    shows_ = what;
    switch (what) {
        case Shows::nothing:
            // The page last shown stays current, since the whole card is hidden below.
            break;
        case Shows::loading:
            pages_->setCurrentWidget(loading_);
            break;
        case Shows::noPlace:
            pages_->setCurrentWidget(noPlace_);
            break;
        case Shows::failure:
            pages_->setCurrentWidget(failure_);
            break;
        case Shows::places:
            pages_->setCurrentWidget(list_);
            break;
    }
    setVisible(what != Shows::nothing);
    updateGeometry();
}

bool AddressSuggestionBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Up leaves the list from the first row, and also when no row is current, where
        // currentRow() is -1. Returning true keeps the list from handling the key as well.
        if (key == Qt::Key_Escape || (key == Qt::Key_Up && list_->currentRow() <= 0)) {
            emit leaveRequested();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void AddressSuggestionBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::PaletteChange) applyTheme();
    QFrame::changeEvent(event);
}

void AddressSuggestionBox::translate() {
    loadingText_->setText(MyString::tr("Loading"));
    // The app's own wording.
    noPlace_->setText(MyString::tr("We couldt find the address"));
}

void AddressSuggestionBox::applyTheme() {
    const ThemeData theme = ThemeService::baseTheme();
    if (themedDark_ == theme.dark) return;
    // Stored before the style sheet is set, so that the palette change it causes finds the value
    // already equal and returns. The optional starts empty, which differs from both true and
    // false, so the constructor's call always styles.
    themedDark_ = theme.dark;
    const ThemeColors& colors = theme.colors;
    setStyleSheet(QStringLiteral("QFrame#addressSuggestionBox { background: %1; border: 1px solid %2;"
                                 " border-radius: 20px; }"
                                 "QLabel { color: %3; background: transparent; }"
                                 "QListWidget { background: transparent; color: %4; }"
                                 "QListWidget::item { padding: 8px 8px; border-radius: 12px; }"
                                 "QListWidget::item:hover { background: %5; }"
                                 "QListWidget::item:selected { background: %6; color: %4; }")
                      .arg(colors.surface.name(), colors.border.name(), colors.secondaryText.name(),
                           colors.onSurface.name(),
                           ThemeStyleSheet::blend(colors.surface, colors.onSurface, 0.06).name(),
                           ThemeStyleSheet::blend(colors.surface, colors.primary, 0.14).name()));
    failure_->setPixmap(AppIcons::pixmap(AppIcons::Name::error, colors.error, 28, devicePixelRatioF()));
    spinner_->setColor(colors.primary);
    // The row icons were drawn in the old theme's hint colour, so the rows are built again.
    if (shows_ == Shows::places) showPlaces(QList<Address>(places_));
}
