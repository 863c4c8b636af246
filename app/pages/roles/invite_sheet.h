#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

#include "models/role.h"

class QLabel;
class QPushButton;

// Opens "Invite Employee" over the app that holds the context: the roles the
// signed-in member may invite with. Choosing one closes it and makes the
// invitation link (generateAndShareLink); closing it otherwise does nothing.
void showInviteSheet(QWidget* context);

// Builds the invitation link for the role and the current store, copies it
// to the clipboard, says so and shows it as a QR code that can be shared.
// A failure to build or copy the link shows its text in an error banner, and
// nothing more happens. Stops quietly once the context is gone.
QCoro::Task<> generateAndShareLink(QWidget* context, Role role);

// Carrier up to the member's own role, admin at most (a store gets its owners
// otherwise); none for someone below manager, who may not invite.
QList<Role> invitableRoles(std::optional<Role> inviter);

// The content of "Invite Employee": its title and one row per role, with the
// role's emoji and name.
class InviteSheet : public QWidget {
    Q_OBJECT
public:
    explicit InviteSheet(const QList<Role>& roles, QWidget* parent = nullptr);

    const QList<Role>& roles() const { return roles_; }
    QLabel* title() const { return title_; }
    // In the order of the roles.
    const QList<QPushButton*>& rows() const { return rows_; }

    // Told the role of a tapped row.
    std::function<void(Role)> onRoleChosen;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();

    QList<Role> roles_;
    QLabel* title_ = nullptr;
    QList<QPushButton*> rows_;
};
