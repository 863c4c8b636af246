/*
 * Lays a widget over the whole window of a field and shows a card with the picker's list just
 * below that field. The constructor places the card and starts its entrance; setRows() then adds
 * the rows, and setStatus() switches the progress bar and the empty and error messages. Whatever
 * changes the content or the window's size ends in placeCard(), which works out the card's height
 * again. A press outside the card is reported through onDismissed.
 */
#include "pages/home/picker_overlay.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "mixin/page_state.h"
#include "pages/home/picker_list_message.h"
#include "pages/settings/settling_bar.h"
#include "routing/get_rect.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

// The field's place is measured once, in the window's coordinates. The overlay covers the window
// from its origin, so placeCard() can use the same numbers.
PickerOverlay::PickerOverlay(QWidget* field, AppIcons::Name emptyIcon, std::optional<int> messageHeight)
    : QWidget(field->window()),
      fieldRect_(GetRect::raw(field, field->window()).toRect()),
      field_(field),
      messageHeight_(messageHeight),
      card_(new QFrame(this)),
      progress_(new SettlingBar(card_)),
      empty_(new PickerListMessage(emptyIcon, std::nullopt, card_)),
      error_(new PickerListMessage(AppIcons::Name::error, ThemeService::baseTheme().colors.error, card_)),
      fade_(new QGraphicsOpacityEffect(card_)),
      fadeIn_(fade_, "opacity"),
      slideIn_(card_, "pos") {
    card_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("card"));
    auto* layout = new QVBoxLayout(card_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(progress_);
    layout->addWidget(empty_);
    layout->addWidget(error_);
    layout->addStretch();

    setGeometry(parentWidget()->rect());
    parentWidget()->installEventFilter(this);
    // Has to come before the slide is set up, which takes its start and end from the card's
    // position.
    placeCard();

    card_->setGraphicsEffect(fade_);
    // The bar fades with an effect of its own, and effects do not nest: the
    // bar waits for the card's fade, which then goes.
    progress_->hide();
    connect(&fadeIn_, &QPropertyAnimation::finished, this, [this] {
        // Removing the effect also deletes it, so fade_ is cleared with it. The bar shown next
        // adds to the card's height, hence the new placing.
        card_->setGraphicsEffect(nullptr);
        fade_ = nullptr;
        progress_->show();
        placeCard();
    });
    fadeIn_.setDuration(kEnterMs);
    fadeIn_.setStartValue(0.0);
    fadeIn_.setEndValue(1.0);
    slideIn_.setDuration(kEnterMs);
    slideIn_.setStartValue(card_->pos() - QPoint(0, kSlide));
    slideIn_.setEndValue(card_->pos());
    slideIn_.setEasingCurve(QEasingCurve::OutCubic);
    raise();
    show();
    fadeIn_.start();
    slideIn_.start();
}

// The scroll area takes ownership of the rows. Each scroll is passed on in the name of the field,
// as long as the field still exists.
void PickerOverlay::setRows(QWidget* rows) {
    rows_ = rows;
    scroll_ = new QScrollArea(card_);
    scroll_->setObjectName(QStringLiteral("pickerRowsScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    // The card's colour shows through.
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setWidget(rows);
    rows->setAutoFillBackground(false);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (field_)
            PageState::dispatchScroll(
                field_, {scroll_, double(value), double(scroll_->verticalScrollBar()->maximum())});
    });
    // With the bar, the two messages and the stretch there are 4 items, so the rows go in at index
    // 3 and the stretch moves to 4.
    auto* layout = static_cast<QVBoxLayout*>(card_->layout());
    // Above the stretch that keeps the card's content at its top.
    layout->insertWidget(layout->count() - 1, scroll_);
    placeCard();
}

// isHidden() asks whether the rows themselves were hidden. isVisible() would also be false while
// the scroll area is hidden, and rows that once had no height could then never bring it back.
int PickerOverlay::rowsHeight(int width) const {
    if (!rows_ || rows_->isHidden()) return 0;
    if (rows_->hasHeightForWidth()) return rows_->heightForWidth(width);
    return std::max(rows_->sizeHint().height(), rows_->minimumHeight());
}

void PickerOverlay::setStatus(const Status& status) {
    progress_->setWaiting(status.loading);
    empty_->setVisible(status.empty);
    error_->setVisible(status.failed);
    placeCard();
}

void PickerOverlay::setTexts(const QString& emptyText, const QString& errorText) {
    empty_->setText(emptyText);
    error_->setText(errorText);
}

// Only the window's resize matters here; the event is passed on, not used up.
bool PickerOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        placeCard();
    }
    return QWidget::eventFilter(watched, event);
}

// Accepting the press keeps it from reaching the widgets under the overlay.
void PickerOverlay::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // A press on the card that hits no row does nothing.
    if (card_->geometry().contains(event->position().toPoint())) return;
    if (onDismissed) onDismissed();
}

// The order matters: the messages' heights count in the layout's size hint, and polishing applies
// the style sheet that can set the frame's width, so both come before any measuring.
void PickerOverlay::placeCard() {
    const int messageHeight =
        messageHeight_.value_or(std::max(PickerListMessage::kIconSize * 3, height() - kMessageClearance));
    empty_->setFixedHeight(messageHeight);
    error_->setFixedHeight(messageHeight);
    card_->ensurePolished();
    // QRect's bottom is the last row inside it: a field at y 100 and 40 high ends at 139, so the
    // card starts at 140.
    const QPoint at = fieldRect_.bottomLeft() + QPoint(0, 1);
    if (scroll_) {
        // The rows as high as they are, unless the card would pass the window's bottom edge.
        const int full = rowsHeight(fieldRect_.width() - 2 * card_->frameWidth());
        scroll_->setVisible(full > 0);
        scroll_->setFixedHeight(full);
        const int over = card_->layout()->sizeHint().height() + 2 * card_->frameWidth() -
                         (height() - at.y() - kBottomMargin);
        // The rows alone give way. Rows 500 high in a card 60 too tall are cut to 440 and scroll,
        // but they do not go below kMinRowsHeight, or below their full height if that is less.
        if (over > 0) scroll_->setFixedHeight(std::max(std::min(full, kMinRowsHeight), full - over));
    }
    const int cardHeight = card_->layout()->sizeHint().height() + 2 * card_->frameWidth();
    // During the slide the next animation step would undo a plain move, so the slide is given the
    // new goal instead.
    if (slideIn_.state() == QAbstractAnimation::Running)
        slideIn_.setEndValue(at);
    else
        card_->move(at);
    card_->resize(fieldRect_.width(), cardHeight);
}
