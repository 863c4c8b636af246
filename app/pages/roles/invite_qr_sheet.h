#pragma once

#include <QString>
#include <QWidget>

#include "models/role.h"
#include "shared/link_qr_sheet.h"

// Opens the invitation link's sheet over the app that holds the context.
// Throws std::runtime_error when the link does not fit in a QR code.
void showInviteQrShare(QWidget* context, const QString& link, Role role);

// The invitation link's sheet: "Invite Link: (Role)" beside the role's
// emoji, and the link's QR code with the app's logo.
class InviteQrSheet : public LinkQrSheet {
    Q_OBJECT
public:
    // Throws std::runtime_error when the link does not fit in a QR code.
    InviteQrSheet(const QString& link, Role role, QWidget* parent = nullptr);

    Role role() const { return role_; }

private:
    Role role_;
};
