#pragma once

#include <QColor>
#include <QMargins>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

#include "models/client.h"
#include "models/product_request.h"
#include "shared/tile_card.h"

class CechedNetImage;
class MaxLinesLabel;
class OneLineLabel;
class QLabel;
class QToolButton;
class ReminderButton;

// What the screen that shows a client's card decides.
struct ClientListTileOptions {
    bool animated = true;
    std::optional<std::chrono::milliseconds> animationDelay{};
    std::optional<QColor> backgroundColor{};  // the theme's card colour unless given
    bool circle = false;
    qreal elevation = 2.0;
    std::function<void()> onPressed{};
    // The tile and the pointer's global position (for context menus).
    std::function<void(QWidget*tile, const QPoint&globalPos)> onLongPressEnd{}, onSecondaryTapDown{},
        onDoubleTapDown{};
    bool order = false;  // request mode
    std::optional<ProductRequest> req{};
    bool selectableNumber = true;
    bool selected = false;
    std::optional<QColor> shapeSide{};  // the outline's side line colour, none: no side line
    QMargins widgetMargin{8, 0, 8, 8};
};

// The card of one client wherever clients are listed or picked: the avatar,
// the name and phone number and, where there is room, the e-mail and car
// type. Beside a request it also sends the client a reminder and copies the
// phone number. Every gesture goes back to the screen that built it.
class ClientListTile : public TileCard {
    Q_OBJECT
public:
    using Options = ClientListTileOptions;

    static constexpr int kLongPressMs = 500;

    explicit ClientListTile(Client client, ClientListTileOptions options = {}, QWidget* parent = nullptr);

    const Client& client() const;
    // Rebuilt in place, no new widgets.
    void setClient(Client client);
    // The request a reminder from this card is about, in request mode.
    void setRequest(std::optional<ProductRequest> req) { options_.req = std::move(req); }
    // While a reminder sent from this tile runs.
    bool busy() const { return busy_; }

    // The parts, for the pages and checks that look at them.
    QWidget* avatarBox() const { return avatarBox_; }
    CechedNetImage* avatar() const { return avatar_; }
    MaxLinesLabel* nameLabel() const { return name_; }
    QLabel* phoneLabel() const { return phone_; }
    QWidget* detailsColumn() const { return details_; }
    OneLineLabel* emailLabel() const { return email_; }
    OneLineLabel* carChip() const { return carChip_; }
    // Null outside request mode.
    ReminderButton* reminderButton() const { return reminder_; }
    QToolButton* phoneButton() const { return phoneButton_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildImage();
    QWidget* buildNames();
    QWidget* buildDetails();
    void buildRequestButtons(class QHBoxLayout* row);
    void showClient();
    void applyColours();
    void applyDesktop();
    void alignPhone();
    void sendReminder();
    void copyPhone();
    void setBusy(bool busy);

    Client client_;
    Options options_;
    QWidget* avatarBox_ = nullptr;
    CechedNetImage* avatar_ = nullptr;
    MaxLinesLabel* name_ = nullptr;
    QLabel* phone_ = nullptr;
    QWidget* details_ = nullptr;
    OneLineLabel* email_ = nullptr;
    QWidget* carChipFrame_ = nullptr;
    OneLineLabel* carChip_ = nullptr;
    ReminderButton* reminder_ = nullptr;
    QToolButton* phoneButton_ = nullptr;
    QTimer longPress_;
    bool longPressed_ = false;
    bool doubleTapped_ = false;
    bool pressed_ = false;
    bool busy_ = false;
};
