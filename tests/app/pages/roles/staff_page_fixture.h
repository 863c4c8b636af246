#pragma once

#include <QLabel>
#include <QTest>
#include <memory>

#include "models/role.h"
#include "routing/routing_service.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "tests/app/routing/app_router_window.h"
#include "tests/app/routing/routing_fixture.h"
#include "tests/backend/writes.h"

namespace testing {

// The routing fixture's store "s1" with a member of every role, each with
// an e-mail and a phone number of their own, and "invitee", invited to it as
// employee. resetStaff() brings every membership back to that.
class StaffPageFixture : public RoutingFixture {
public:
    StaffPageFixture() {
        emails.insert("invitee", "invitee@feu-stop.dz");
        uids.insert("invitee", backend->device().signUp(emails.value("invitee")));
        backend->device().signOut();
        engine::db::Batch profiles;
        int n = 0;
        for (const QString& name : roleNames())
            profiles.append(update("users/" + uids.value(name),
                                   {{"email", emails.value(name)}, {"phoneNumber", phoneOf(n++)}}));
        profiles.append(merge("users/" + uids.value("invitee"), {{"uid", uids.value("invitee")},
                                                                 {"firstName", "Nour"},
                                                                 {"lastName", "Invitee"},
                                                                 {"email", emails.value("invitee")},
                                                                 {"phoneNumber", "+213770999888"},
                                                                 {"active", true},
                                                                 {"stores", QVariantMap()},
                                                                 {"invites", QVariantMap()}}));
        commitOutside(profiles);
        resetStaff();
    }

    static QStringList roleNames() { return {"owner", "admin", "manager", "employee", "carrier", "client"}; }
    static QString phoneOf(int n) { return QStringLiteral("+21355500%1").arg(1000 + n * 111); }

    // Every member back in their own role, the invitation back as it was.
    void resetStaff() {
        QVariantMap employees;
        engine::db::Batch batch;
        for (const QString& name : roleNames()) {
            employees.insert(uids.value(name), name);
            batch.append(
                update("users/" + uids.value(name), {{"stores.s1", name}, {"invites", QVariantMap()}}));
        }
        batch.append(update("stores/s1", {{"employees", employees},
                                          {"invites", QVariantMap{{uids.value("invitee"), "employee"}}}}));
        batch.append(update("users/" + uids.value("invitee"),
                            {{"stores", QVariantMap()}, {"invites", QVariantMap{{"s1", "employee"}}}}));
        commitOutside(batch);
    }

    // The role of the person in the store as the store document holds it:
    // "member <role>", "invited <role>" or "none".
    QString storedMembership(const QString& name) {
        const QVariantMap store = storedDocument("stores/s1").value_or(QVariantMap());
        const QString uid = uids.value(name);
        if (store.value("employees").toMap().contains(uid))
            return "member " + store.value("employees").toMap().value(uid).toString();
        if (store.value("invites").toMap().contains(uid))
            return "invited " + store.value("invites").toMap().value(uid).toString();
        return "none";
    }
};

// The titles of the toasts shown over the window, newest first.
inline QStringList toastTitles(QWidget* window) {
    QStringList titles;
    if (ToastHost* host = window->findChild<ToastHost*>())
        for (ToastCard* card : host->cards())
            if (auto* title = qobject_cast<QLabel*>(card->title()); title && card->item()->isOpen())
                titles << title->text();
    return titles;
}

inline ToastCard* toastTitled(QWidget* window, const QString& title) {
    if (ToastHost* host = window->findChild<ToastHost*>())
        for (ToastCard* card : host->cards())
            if (auto* label = qobject_cast<QLabel*>(card->title());
                label && label->text() == title && card->item()->isOpen())
                return card;
    return nullptr;
}

inline QString currentPath() {
    return RoutingService::router() ? RoutingService::router()->currentLocation().path() : QString();
}

}  // namespace testing
