#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "models/store.h"
#include "models/user.h"
#include "pages/roles/staff_entry.h"
#include "shared/toasts/toast_item.h"

class QFrame;
class OneLineLabel;
class QLabel;
class RoleBadge;
class UserAvatar;

// One person of the store as a card, for narrow windows: the avatar, the
// name with "You" for the signed-in user, "Pending" for an invitee, the
// e-mail (else the phone number) and the role badge, which opens the role
// picker. A click elsewhere on the card opens the person's profile.
class EmployeeTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardHeight = 88;
    static constexpr int kGap = 12;

    EmployeeTile(const StaffEntry& entry, const Store& store, std::function<void(const User&)> openProfile,
                 QWidget* parent = nullptr);

    void setEntry(const StaffEntry& entry, const Store& store);
    const StaffEntry& entry() const { return entry_; }

    QFrame* card() const { return card_; }
    UserAvatar* avatar() const { return avatar_; }
    OneLineLabel* nameLabel() const { return name_; }
    QLabel* youChip() const { return you_; }
    QLabel* pendingLabel() const { return pendingLabel_; }
    OneLineLabel* contactLabel() const { return contact_; }
    RoleBadge* badge() const { return badge_; }

    // Asks in an error toast whether to remove the member (or revoke the
    // invitation, for an invitee of the store as given); its close button is
    // the action. Left alone, the toast goes after four seconds and nothing
    // happens.
    static MyToastItem confirmDelete(QWidget* context, const User& user, const Store& store);
    // Removes the person through the roles service; a toast tells how it ended.
    static QCoro::Task<> deleteEmployee(QPointer<QWidget> context, User user, bool pending);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyLook();
    void translate();

    StaffEntry entry_;
    std::function<void(const User&)> openProfile_;
    QFrame* card_;
    UserAvatar* avatar_;
    OneLineLabel* name_;
    QLabel* you_;
    QLabel* pendingLabel_;
    OneLineLabel* contact_;
    RoleBadge* badge_;
    bool pressed_ = false;
};
