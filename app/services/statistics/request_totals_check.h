#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include "engine/database/snapshot.h"
#include "models/shared_optional.h"
#include "models/user.h"

// The totals a stored request should carry by the app's pricing, where they
// differ from what it carries: "total", "vatTotal" and "totalCost" written by
// ProductRequest::json on each save, which the statistics add up.
struct RequestTotalsFix {
    QString path;
    // The three totals as the pricing gives them; nothing else of the request.
    QVariantMap totals;
    // The stored fields the pricing read, and the totals found, as read: the
    // fix applies only while they still hold. A field that was absent cannot
    // be held by the database's precondition and is left out.
    QVariantMap precondition;
    // Whether every field the pricing reads was there, and so is held.
    bool heldWhole = true;
};

struct RequestTotalsCheck {
    // The requests whose stored totals are missing, not numbers, or another
    // decimal than the pricing's, in the documents' order.
    QList<RequestTotalsFix> fixes;
    // The requests that cannot be read or priced: path and reason.
    QList<std::pair<QString, QString>> unreadable;

    // Reads each document as the statistics do and prices it. Touches no
    // shared state, so it runs on any thread.
    static RequestTotalsCheck of(const QList<engine::db::DocumentSnapshot>& documents,
                                 const SharedOptional<User>& auther);
};
