#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "engine/async/subscription.h"
#include "pages/roles/staff_entry.h"
#include "shared/page_state_bases.h"

class KeyedRowList;
class ProgressRing;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class RoleFilterChips;

// The members and invitees of the current store with their roles, live:
// filter chips, a search over names, e-mails and phone numbers, a table on
// the desktop and cards on narrower windows. Managers and above change roles
// and remove people from here; the roles service decides what is allowed and
// the page shows its refusals. "Invite Employee" opens the invite sheet.
class RolesPageState : public RolesPageStateBase {
    Q_OBJECT
public:
    explicit RolesPageState(QWidget* parent = nullptr);
    ~RolesPageState() override;

    const StaffFilter& filter() const { return filter_; }
    // No list has come yet, and none failed.
    bool waiting() const { return !staff_ && failure_.isEmpty(); }
    const QString& failure() const { return failure_; }
    // The people as listed now: after the search and the filters.
    QList<StaffEntry> shownStaff() const;
    // The signed-in user may change roles and remove people.
    bool canManage() const;

    // What the chips do when pressed.
    void pressAll();
    void pressInvites(bool on);
    void pressRole(Role role, bool on);

    // Opens the person's profile over the page.
    void openProfile(const User& user);

    QLabel* title() const { return title_; }
    QToolButton* menuButton() const { return menu_; }
    QPushButton* inviteButton() const { return inviteButton_; }
    QToolButton* inviteIcon() const { return inviteIcon_; }
    RoleFilterChips* chips() const { return chips_; }
    QLineEdit* searchField() const { return search_; }
    QStackedWidget* listArea() const { return listArea_; }
    ProgressRing* spinner() const { return spinner_; }
    QLabel* errorText() const { return errorText_; }
    QWidget* emptyView() const { return emptyView_; }
    QLabel* emptyText() const { return emptyText_; }
    QFrame* tableCard() const { return tableCard_; }
    KeyedRowList* table() const { return table_; }
    KeyedRowList* cards() const { return cards_; }

protected:
    void initState() override;
    void build() override;
    void dispose() override;

private:
    QWidget* makeAppBar();
    QWidget* makeListArea();
    void showList(const QList<StaffEntry>& shown, bool wide);
    void applyLook(bool wide);

    StaffFilter filter_;
    std::optional<QList<User>> staff_;
    QString failure_;
    engine::Subscription staffSubscription_;

    QWidget* appBar_ = nullptr;
    QToolButton* menu_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* inviteButton_ = nullptr;
    QToolButton* inviteIcon_ = nullptr;
    RoleFilterChips* chips_ = nullptr;
    QLineEdit* search_ = nullptr;
    QStackedWidget* listArea_ = nullptr;
    ProgressRing* spinner_ = nullptr;
    QWidget* spinnerBox_ = nullptr;
    QLabel* errorText_ = nullptr;
    QWidget* emptyView_ = nullptr;
    QLabel* emptyIcon_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QFrame* tableCard_ = nullptr;
    QWidget* tableHeader_ = nullptr;
    KeyedRowList* table_ = nullptr;
    KeyedRowList* cards_ = nullptr;
    QString lookKey_;
};

// The page of the roles route.
class RolesPage : public RolesPageState {
    Q_OBJECT
public:
    explicit RolesPage(const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }

private:
    QString pageKey_;
};
