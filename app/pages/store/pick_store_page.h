#pragma once

#include <qcoro/qcorotask.h>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

#include "models/role.h"
#include "models/store.h"
#include "models/user.h"
#include "shared/page_state_bases.h"

class AnimatedBorder;
class AuthCard;
class LanguageThemeRow;
class OneLineLabel;
class QHBoxLayout;
class PickStoreTile;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ShimmerOverlay;
class StaggeredEntrance;
class UserAvatar;

// Where a signed-in user without a usable store lands: the user's stores and
// invitations, each to choose; joining a store by scanning its invitation;
// and, for someone with neither (or with none that can be had), creating a
// first store. While a choice or a creation runs the card takes no input and
// its border turns; every wait has a time limit, and a failure shows in an
// error banner with the card usable again.
class PickStorePageState : public PickStorePageStateBase {
    Q_OBJECT
public:
    // One line of the list: a store the user belongs to, or an invitation.
    struct Entry {
        QString storeId;
        Role role;
        bool invite = false;
        // The start link's single-use token, for an invitation it carries.
        QString inviteToken{};
        bool operator==(const Entry&) const = default;
    };

    static constexpr int kCardWidth = 600;
    // How long a choice or a creation waits for any one answer.
    static constexpr std::chrono::seconds kWaitLimit{20};

    explicit PickStorePageState(QWidget* parent = nullptr);
    ~PickStorePageState() override;

    // The user's stores, in the profile's order.
    static QList<Entry> storesOf(const User& user);
    // The profile's invitations with the link's merged in (the link's role
    // wins), less the stores the user already belongs to.
    static QList<Entry> invitesOf(const User& user, const std::optional<QUrl>& link);
    // Neither a store nor a recorded invitation: the link's do not count.
    static bool noStores(const std::optional<User>& user);
    bool noStores() const { return noStores(user); }
    // Every listed store turned out missing or did not load in time: the
    // user is offered to create one, as without any.
    bool nothingToChoose() const;

    // Chooses the store (accepting the invitation first) and goes to the start location.
    void onStoreTap(const Store& store, Role role, bool invite);
    // Makes a store owned by the user, with the sample products, and opens it to be completed.
    void createNewStore();
    void joinStore();

    bool busy() const { return busy_; }
    // The start link has been read.
    bool linkRead() const { return linkRead_; }
    const std::optional<QUrl>& startLink() const { return link_; }
    // The tiles as listed: stores first, then invitations.
    QList<PickStoreTile*> tiles() const;
    PickStoreTile* tileOf(const QString& storeId, bool invite) const;

    QWidget* card() const;
    AnimatedBorder* busyBorder() const { return busyBorder_; }
    QLabel* title() const { return title_; }
    QLabel* subtitle() const { return subtitle_; }
    QLabel* welcome() const { return welcome_; }
    OneLineLabel* userName() const { return userName_; }
    QWidget* emptyView() const { return emptyView_; }
    QLabel* emptyText() const { return emptyText_; }
    QWidget* listView() const { return list_; }
    QLabel* invitesTitle() const { return invitesTitle_; }
    ShimmerOverlay* listShimmer() const { return listShimmer_; }
    QPushButton* joinButton() const { return join_; }
    QPushButton* createButton() const { return create_; }
    // The one shown: at the start of the top row, or closing the welcome row on the desktop.
    QPushButton* signOutButton() const;
    LanguageThemeRow* languageThemeRow() const { return topRow_; }

protected:
    void initState() override;
    void build() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeAppBar();
    QWidget* makeWelcome();
    QWidget* makeEmptyView();
    QWidget* makeButtons();
    // The banner text of what ended a choice or a creation.
    static QString failureText(const std::exception_ptr& failure);
    QPushButton* makeSignOut(const QString& name);
    void syncTiles(const QList<Entry>& wanted);
    void setBusy(bool busy);
    void showBusy();
    void applyLook();

    QCoro::Task<> readStartLink();
    QCoro::Task<> choose(Store store, Role role, bool invite, QString token);
    QCoro::Task<> create();
    // Shows what ended a choice or a creation, and frees the card.
    void failed(const std::exception_ptr& failure);

    std::optional<QUrl> link_;
    bool linkRead_ = false;
    bool busy_ = false;
    QList<Entry> shownEntries_;
    QHash<QString, StaggeredEntrance*> entrances_;

    QLabel* barTitle_;
    AuthCard* scroll_;
    AnimatedBorder* busyBorder_;
    LanguageThemeRow* topRow_;
    QPushButton* topSignOut_;
    QPushButton* welcomeSignOut_;
    UserAvatar* avatar_;
    QLabel* welcome_;
    OneLineLabel* userName_;
    QLabel* title_;
    QLabel* subtitle_;
    QWidget* emptyView_;
    QLabel* emptyIcon_;
    QLabel* emptyText_;
    QWidget* list_;
    QVBoxLayout* listColumn_;
    QWidget* invitesHeader_;
    QLabel* invitesTitle_;
    ShimmerOverlay* listShimmer_;
    QHBoxLayout* buttonsRow_;
    QPushButton* join_;
    QPushButton* create_;
};

// The page of the pick-store route.
class PickStorePage : public PickStorePageState {
    Q_OBJECT
public:
    explicit PickStorePage(const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }

private:
    QString pageKey_;
};
