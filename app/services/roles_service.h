#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

#include "engine/async/value_subject.h"
#include "models/role.h"
#include "models/store.h"
#include "models/user.h"
#include "services/database/database.h"

// Who belongs to a store and with which role. Membership is recorded on both
// sides, the store's "employees"/"invites" and the user's "stores"/"invites",
// and every change writes both sides in one batch, which the back end checks.
// An invitation is recorded, or joined at once, only with the back end's
// single-use token that the invitation link carries.
//
// No instances: the values live in the app's services (AppServices), each
// made at its first use there. Refusals of removeEmployee and updateRole fail with the
// translated text of the refusal (std::runtime_error).
class RolesService {
public:
    RolesService() = delete;

    static Database db();

    // The members and invitees of the current store, live, highest role first;
    // people with no role there come last.
    static engine::ValueSubject<QList<User>>& employees();

    // Turns the signed-in user's invitation into membership with the role.
    // Without a recorded invitation, the link's token must let the user join.
    static QCoro::Task<> acceptInvite(Store store, Role role, QString inviteToken = {});
    // Joins every store of a scanned invitation link at once; fails when
    // every store it names is gone.
    static QCoro::Task<> acceptInvites(QUrl link);
    // Records the invitations of the link (the referrer link when none is
    // given) once someone is signed in. Failures are only logged.
    static QCoro::Task<> handleFirstInviteLink(std::optional<QUrl> link = std::nullopt);

    // Removes a member or invitee of the current store, both sides at once.
    static QCoro::Task<> removeEmployee(User user);
    // Changes the role of a member, or the role an invitation offers.
    static QCoro::Task<> updateRole(User user, Role role);
};
