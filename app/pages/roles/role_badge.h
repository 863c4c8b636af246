#pragma once

#include <QFrame>
#include <optional>

#include "models/role.h"
#include "models/store.h"
#include "models/user.h"
#include "utils/app_icons.h"

class QLabel;
class RolePickerSheet;

// A person's role in a store as a small pill: the role's icon and name, in
// muted colours while the person is only invited and in accent colours for a
// member; nothing when the person has no role there. In its tappable form a
// click opens the role picker, for managers and above only.
class RoleBadge : public QFrame {
    Q_OBJECT
public:
    RoleBadge(const User& user, const Store& store, bool tappable, QWidget* parent = nullptr);

    void setPerson(const User& user, const Store& store);
    const User& user() const { return user_; }
    std::optional<Role> shownRole() const { return shownRole_; }
    bool pending() const { return pending_; }
    // A click opens the role picker.
    bool opensPicker() const;
    QLabel* text() const { return text_; }

    static AppIcons::Name iconOf(Role role);

    // The role picker over the window of the context: roles carrier to admin,
    // then the removal of the person. Choosing a role changes it through the
    // roles service and reports the outcome in a toast.
    static RolePickerSheet* showRolePicker(QWidget* context, const User& user, const Store& store);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyLook();

    User user_;
    Store store_;
    bool tappable_;
    std::optional<Role> shownRole_;
    bool pending_ = false;
    QLabel* icon_;
    QLabel* text_;
};
