#pragma once

#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>
#include <functional>
#include <optional>

#include "utils/app_icons.h"

class PickerListMessage;
class QFrame;
class QGraphicsOpacityEffect;
class QScrollArea;
class SettlingBar;

// The list a picker opens under its field. It covers the whole window with a
// clear layer: a press anywhere outside its card (on the field and the
// picker's own buttons too) only closes it. The card starts at the field's
// bottom edge, as wide as the field, and is as high as its content: a loading
// bar, the empty and error messages, then the rows a kind of picker puts in.
// It ends above the window's bottom edge: rows that do not fit scroll within
// the card, and scrolling near their end asks the picker for its next page.
class PickerOverlay : public QWidget {
    Q_OBJECT
public:
    // What the card shows besides the rows.
    struct Status {
        bool loading = false;
        bool failed = false;
        // No page has come yet, or the first page is empty.
        bool empty = true;
    };

    static constexpr int kSlide = 12;
    static constexpr int kEnterMs = 200;
    // Kept clear below a message's box when it follows the window's height.
    static constexpr int kMessageClearance = 280;
    // Kept clear between the card and the window's bottom edge.
    static constexpr int kBottomMargin = 8;
    // The least the rows keep when the field stands near the window's bottom.
    static constexpr int kMinRowsHeight = 120;

    // A press outside the card.
    std::function<void()> onDismissed;

    void setStatus(const Status& status);
    void setTexts(const QString& emptyText, const QString& errorText);

    QFrame* card() const { return card_; }
    SettlingBar* progress() const { return progress_; }
    PickerListMessage* emptyMessage() const { return empty_; }
    PickerListMessage* errorMessage() const { return error_; }
    // Holds the rows; null before they are put in.
    QScrollArea* rowsScroll() const { return scroll_; }

protected:
    // messageHeight: how high the messages stand; none: the window's height
    // less kMessageClearance.
    PickerOverlay(QWidget* field, AppIcons::Name emptyIcon, std::optional<int> messageHeight);

    // Puts the rows under the messages, once.
    void setRows(QWidget* rows);
    // The card as high as its content, under the field as it was measured.
    void placeCard();
    // The rows' whole height at that width; 0 while hidden or not put in.
    int rowsHeight(int width) const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect fieldRect_;
    // Scrolls of the rows reach the picker through its field.
    QPointer<QWidget> field_;
    QScrollArea* scroll_ = nullptr;
    QWidget* rows_ = nullptr;
    std::optional<int> messageHeight_;
    QFrame* card_;
    SettlingBar* progress_;
    PickerListMessage* empty_;
    PickerListMessage* error_;
    // The card's fade; gone once it has run.
    QGraphicsOpacityEffect* fade_;
    QPropertyAnimation fadeIn_;
    QPropertyAnimation slideIn_;
};
