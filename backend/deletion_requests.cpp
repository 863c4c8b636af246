#include "backend/deletion_requests.h"

#include "backend/accounts/account_store.h"
#include "backend/document_path.h"

namespace backend {

namespace {

bool requestsDeletion(const std::optional<QVariantMap>& document) {
    const QVariant request = document ? document->value(QStringLiteral("requestDelete")) : QVariant();
    return request.typeId() == QMetaType::Bool && request.toBool();
}

}  // namespace

DeletionRequests::DeletionRequests(QString accountsFolder, std::function<qint64()> clock)
    : folder_(std::move(accountsFolder)), clock_(std::move(clock)) {}

DeletionRequests::~DeletionRequests() = default;

QString DeletionRequests::requestedBy(const engine::db::Write& write,
                                      const std::optional<QVariantMap>& before,
                                      const std::optional<QVariantMap>& after) {
    if (!requestsDeletion(after) || requestsDeletion(before)) return {};
    const DocumentPath path = DocumentPath::parse(write.path);
    return path.collection == QLatin1String("users") ? path.id : QString();
}

void DeletionRequests::endSessions(const QString& uid) {
    if (!accounts_)
        accounts_ = clock_ ? std::make_unique<AccountStore>(folder_, clock_)
                           : std::make_unique<AccountStore>(folder_);
    accounts_->endAllSessions(uid);
}

}  // namespace backend
