#pragma once

#include <QColor>
#include <QMargins>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include "models/client.h"
#include "shared/tile_card.h"

class CechedNetImage;
class MaxLinesLabel;
class QLabel;

// What the screen that shows a compact client card decides.
struct FilterClientListTileOptions {
    bool selected = false;
    bool selectableNumber = true;
    std::function<void()> onPressed{};
    std::function<void()> onLongPress{};
    qreal elevation = 2.0;
    QMargins margin{};
    std::optional<std::chrono::milliseconds> animationDelay{};
    std::optional<QColor> backgroundColor{};  // the theme's card colour unless given
};

// The compact card of a client in the board filter's client search: after a
// 16 gap the 40 × 40 avatar (the handshake without a picture), then the bold
// name on up to two lines and the phone number under it. No e-mail, car type
// or request buttons.
class FilterClientListTile : public TileCard {
    Q_OBJECT
public:
    using Options = FilterClientListTileOptions;

    static constexpr int kAvatarSide = 40;
    static constexpr int kLongPressMs = 500;

    explicit FilterClientListTile(Client client, Options options = {}, QWidget* parent = nullptr);

    const Client& client() const { return client_; }
    QWidget* avatarBox() const { return avatarBox_; }
    CechedNetImage* avatar() const { return avatar_; }
    MaxLinesLabel* nameLabel() const { return name_; }
    QLabel* phoneLabel() const { return phone_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildAvatar();
    QWidget* buildTexts();
    void applyColours();
    void alignPhone();

    Client client_;
    Options options_;
    QWidget* avatarBox_ = nullptr;
    CechedNetImage* avatar_ = nullptr;
    MaxLinesLabel* name_ = nullptr;
    QLabel* phone_ = nullptr;
    QTimer longPress_;
    bool longPressed_ = false;
};
