#pragma once

#include <QFrame>
#include <chrono>
#include <functional>
#include <optional>

#include "engine/async/subscription.h"
#include "models/role.h"
#include "models/store.h"

class OneLineLabel;
class QHBoxLayout;
class QLabel;
class QPushButton;
class ShimmerOverlay;
class SimpleAvatar;

// One store of the pick-store list: its logo, name and the role the user
// has (or is offered) there, following the store's document live. Until the
// document is known it shimmers and takes no press, for a limited time: a
// store with no document, or none in time, says so and is not choosable
// (a late answer still makes it so). A store ends with a forward arrow, an
// invitation with its "Accept" button.
class PickStoreTile : public QFrame {
    Q_OBJECT
public:
    using Choose = std::function<void(const Store& store, Role role, bool invite)>;

    // How long the tile waits for the store's document before saying it has none.
    static constexpr std::chrono::seconds kLoadLimit{20};

    PickStoreTile(QString storeId, Role role, bool invite, Choose choose, QWidget* parent = nullptr);

    const QString& storeId() const { return storeId_; }
    Role role() const { return role_; }
    bool invite() const { return invite_; }
    // The document as last read; none while it loads, is missing or unreadable.
    const std::optional<Store>& store() const { return store_; }
    bool loading() const { return loading_; }
    bool choosable() const { return store_.has_value(); }
    // Loaded (or waited for in vain) and still without a store.
    bool unavailable() const { return !loading_ && !store_; }

    OneLineLabel* nameLabel() const { return name_; }
    QLabel* roleLabel() const { return roleText_; }
    // Null on a store's tile.
    QPushButton* acceptButton() const { return accept_; }
    ShimmerOverlay* shimmer() const { return shimmer_; }
    // Why an unavailable store cannot be chosen.
    QLabel* notice() const { return notice_; }

    // What a tap on the tile or "Accept" does, when the tile is choosable.
    void choose();

    QSize sizeHint() const override;

signals:
    // The store arrived, turned out missing, or did not come in time.
    void settled();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showStore(std::optional<Store> store);
    void giveUpWaiting();
    void placeAvatar();
    void applyLook();

    QString storeId_;
    Role role_;
    bool invite_;
    Choose choose_;
    std::optional<Store> store_;
    bool loading_ = true;
    bool timedOut_ = false;
    std::optional<QString> shownLogo_;
    bool avatarLoading_ = true;

    QHBoxLayout* row_;
    SimpleAvatar* avatar_ = nullptr;
    OneLineLabel* name_;
    QLabel* roleIcon_;
    QLabel* roleText_;
    QLabel* notice_;
    QLabel* arrow_ = nullptr;
    QPushButton* accept_ = nullptr;
    ShimmerOverlay* shimmer_ = nullptr;
    engine::Subscription watch_;
};
