/*
 * Turns a link and its role into the title and emoji of a QR sheet, whose layout comes from
 * LinkQrSheet, and opens it as a modal sheet.
 */
#include "pages/roles/invite_qr_sheet.h"

#include "extensions/my_string.h"
#include "shared/modal_sheet.h"

void showInviteQrShare(QWidget* context, const QString& link, Role role) {
    if (!context) return;
    ModalSheet::Options options;
    // Taller than half the window: the code needs the room.
    options.scrollControlled = true;
    options.label = MyString::tr("Invite Link");
    // The sheet is built before open() runs, so a throwing constructor leaves nothing opened.
    ModalSheet::open(context, new InviteQrSheet(link, role), options);
}

InviteQrSheet::InviteQrSheet(const QString& link, Role role, QWidget* parent)
    : LinkQrSheet(link, role.icon(),
                  MyString::tr("Invite Link") + QStringLiteral(": (") +
                      role.formatedString(*Translator::current()) + u')',
                  QStringLiteral("Invite Link"), parent),
      role_(role) {
    setObjectName(QStringLiteral("inviteQrSheet"));
}
