#include "services/statistics/recent_activity.h"

#include <QSet>
#include <memory>
#include <optional>
#include <vector>

#include "engine/parallel_for.h"
#include "services/statistics/statistics_service.h"
#include "utils/file_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Reading a request takes microseconds: below this many a thread of its own
// costs more than it saves.
constexpr qsizetype kActivityRequestsPerThread = 256;

// The requests of the documents in their order, read on several threads when
// there are thousands; a document that cannot be read as a request is left
// out, and logged the first time this stream meets it.
QList<ProductRequest> readableActivity(const QList<engine::db::DocumentSnapshot>& documents,
                                       QSet<QString>& reported) {
    const SharedOptional<User> auther = ProductRequest::signedInAuther();
    std::vector<std::optional<ProductRequest>> read(static_cast<std::size_t>(documents.size()));
    std::vector<QString> failures(read.size());
    engine::parallelFor(documents.size(), kActivityRequestsPerThread, [&](qsizetype i) {
        const auto& document = documents[i];
        if (!document.data) return;
        try {
            read[i] = ProductRequest::fromJson(*document.data, auther);
        } catch (const std::exception& error) {
            failures[i] = QString::fromUtf8(error.what());
        }
    });
    QList<ProductRequest> requests;
    requests.reserve(documents.size());
    for (qsizetype i = 0; i < documents.size(); ++i) {
        if (read[i]) {
            requests << std::move(*read[i]);
            continue;
        }
        const QString& path = documents[i].path;
        if (!documents[i].data || reported.contains(path)) continue;
        reported.insert(path);
        FileLogger::log(u"Statistics: request %1 left out, it cannot be read: %2"_s.arg(path, failures[i]));
    }
    return requests;
}

}  // namespace

engine::Stream<QList<ProductRequest>> RecentActivity::requests(int limit) const {
    if (storeId.isEmpty())
        return engine::Stream<QList<ProductRequest>>(
            [](const engine::SinkPtr<QList<ProductRequest>>& down) { down->data({}); });
    const DatabaseQuery query = StatisticsService::periodRequests(storeId, range)
                                    .orderBy(u"createdAt"_s, DatabaseQuery::Direction::Descending)
                                    .limit(limit);
    auto reported = std::make_shared<QSet<QString>>();
    return query.snapshots().map([reported](const engine::db::QuerySnapshot& snapshot) {
        return readableActivity(snapshot.documents, *reported);
    });
}
