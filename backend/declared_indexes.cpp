#include "backend/declared_indexes.h"

namespace backend {

const QList<CompositeIndex>& declaredIndexes() {
    // The request lists: one status (and, on a client's page, one client),
    // newest first by the date of that status, or by expiry within a window.
    static const QList<CompositeIndex> indexes = [] {
        const QStringList dates = {QStringLiteral("createdAt"), QStringLiteral("acceptDate"),
                                   QStringLiteral("doneDate"), QStringLiteral("refusedDate"),
                                   QStringLiteral("expirationDate")};
        const QList<QStringList> equalities = {{QStringLiteral("status")},
                                               {QStringLiteral("status"), QStringLiteral("clientId")}};
        QList<CompositeIndex> all;
        for (const QStringList& equal : equalities)
            for (const QString& date : dates)
                all.append(CompositeIndex{QStringLiteral("stores/*/requests"), equal, date});
        return all;
    }();
    return indexes;
}

}  // namespace backend
