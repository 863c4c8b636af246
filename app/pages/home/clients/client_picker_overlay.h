#pragma once

#include <QPropertyAnimation>
#include <QWidget>
#include <functional>
#include <optional>

#include "models/client.h"
#include "shared/list/entity_list_model.h"

class PickerListMessage;
class QFrame;
class QGraphicsOpacityEffect;
class QListView;
class RowDelegate;
class SettlingBar;

// The list a client picker opens under its field. It covers the whole
// window with a clear layer: a press anywhere outside its card (on the
// field and the picker's own buttons too) only closes it. The card starts at
// the field's bottom edge, as wide as the field, and is as high as its
// content: the rows never scroll, those that do not fit are cut at the
// window's edge.
class ClientPickerOverlay : public QWidget {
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
    // Kept clear below a message's box: it is as high as the window less this.
    static constexpr int kMessageClearance = 280;

    // The rows come from the model, drawn by the delegate; neither is taken over.
    ClientPickerOverlay(QWidget* field, EntityListModel<Client>* model, RowDelegate* delegate);

    // A press outside the card.
    std::function<void()> onDismissed;
    // A row pressed, or a long press (a secondary press) ended on it.
    std::function<void(const Client&)> onChosen;

    void setStatus(const Status& status);
    void setTexts(const QString& emptyText, const QString& errorText);
    // Marks the row of that client, none without one.
    void setSelectedId(const std::optional<QString>& clientId);

    QFrame* card() const { return card_; }
    QListView* list() const { return list_; }
    SettlingBar* progress() const { return progress_; }
    PickerListMessage* emptyMessage() const { return empty_; }
    PickerListMessage* errorMessage() const { return error_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void choose(int row);
    // The card as high as its content, under the field as it was measured.
    void placeCard();
    void fitList();

    QRect fieldRect_;
    EntityListModel<Client>* model_;
    int rowHeight_;
    QFrame* card_;
    SettlingBar* progress_;
    PickerListMessage* empty_;
    PickerListMessage* error_;
    QListView* list_;
    std::optional<QString> selectedId_;
    // The card's fade; gone once it has run.
    QGraphicsOpacityEffect* fade_;
    QPropertyAnimation fadeIn_;
    QPropertyAnimation slideIn_;
};
