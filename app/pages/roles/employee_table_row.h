#pragma once

#include <QWidget>
#include <functional>

#include "models/store.h"
#include "pages/roles/staff_entry.h"

class OneLineLabel;
class QLabel;
class QToolButton;
class RoleBadge;
class UserAvatar;

// One person of the store as a row of the desktop table: the avatar and
// name ("You" under the signed-in user's), the e-mail and phone number, the
// status, the role badge (never tappable here) and the edit and remove
// buttons, enabled for managers and above. A click elsewhere on the row
// opens the person's profile.
class EmployeeTableRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 68;
    // The fixed columns; the first two share the rest equally.
    static constexpr int kStatusWidth = 100;
    static constexpr int kRoleWidth = 140;
    static constexpr int kActionsWidth = 110;

    EmployeeTableRow(const StaffEntry& entry, const Store& store, bool canManage,
                     std::function<void(const User&)> openProfile, QWidget* parent = nullptr);

    void setEntry(const StaffEntry& entry, const Store& store, bool canManage);
    const StaffEntry& entry() const { return entry_; }

    UserAvatar* avatar() const { return avatar_; }
    OneLineLabel* nameLabel() const { return name_; }
    QLabel* youLabel() const { return you_; }
    OneLineLabel* emailLabel() const { return email_; }
    OneLineLabel* phoneLabel() const { return phone_; }
    QLabel* statusLabel() const { return status_; }
    RoleBadge* badge() const { return badge_; }
    QToolButton* editButton() const { return edit_; }
    QToolButton* removeButton() const { return remove_; }

    // The headings row over the rows, in the same columns.
    static QWidget* header(QWidget* parent = nullptr);
    static void translateHeader(QWidget* header);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void translate();
    void applyLook();

    StaffEntry entry_;
    Store store_;
    std::function<void(const User&)> openProfile_;
    UserAvatar* avatar_;
    OneLineLabel* name_;
    QLabel* you_;
    OneLineLabel* email_;
    OneLineLabel* phone_;
    QLabel* noContact_;
    QLabel* status_;
    RoleBadge* badge_;
    QToolButton* edit_;
    QToolButton* remove_;
    bool pressed_ = false;
};
