/*
 * Runs uploads, link lookups and deletions for one stored path. Each of these calls first asks
 * problem() whether it can be made at all, and a refusal comes back through the returned task or
 * stream. Otherwise the work goes to the storage plugin, with copies of the fields where a
 * coroutine has to outlive the reference.
 */
#include "services/storage/storage_reference.h"

#include <algorithm>

#include "engine/database/database_error.h"
#include "engine/plugins/file_storage_plugin.h"
#include "services/database/failed_stream.h"

namespace {

using engine::db::DatabaseError;
using engine::db::ErrorCode;

const QString defaultContentType = QStringLiteral("application/octet-stream");

// The back end refuses these too; refusing them here says why before any
// bytes are copied.
bool isValidPath(const QString& path) {
    if (path.isEmpty() || path.contains(QLatin1Char('\\')) || path.contains(QChar(u'\0'))) return false;
    // Empty parts are kept by split, so "/a", "a//b" and "a/" each give an empty segment and are
    // refused.
    const QStringList segments = path.split(QLatin1Char('/'));
    return std::none_of(segments.begin(), segments.end(), [](const QString& segment) {
        return segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..");
    });
}

// The parameters are taken by value because the coroutine may resume after the reference that
// started it is gone.
QCoro::Task<QString> downloadUrlOf(FileStorage storage, QString path) {
    auto pending = storage.plugin().downloadUrl(path);
    QString link = co_await std::move(pending);
    co_return link;
}

// The plugin removes by link, not by path. A reference made from a path looks its link up first,
// and a failed lookup ends the task before the removal.
QCoro::Task<> removeFile(FileStorage storage, QString path, QString link) {
    if (link.isEmpty()) {
        auto current = storage.plugin().downloadUrl(path);
        link = co_await std::move(current);
    }
    auto removal = storage.plugin().remove(link);
    co_await std::move(removal);
}

template <class T>
QCoro::Task<T> failedTask(std::exception_ptr error) {
    // Thrown inside the coroutine, the error is kept in the task and reaches the caller at
    // co_await. The co_return below is what makes this function a coroutine.
    std::rethrow_exception(error);
    if constexpr (std::is_void_v<T>)
        co_return;
    else
        co_return T();
}

}  // namespace

StorageReference::StorageReference(FileStorage storage, QString fullPath, QString downloadUrl)
    : storage_(storage), fullPath_(std::move(fullPath)), downloadUrl_(std::move(downloadUrl)) {
    if (!isValidPath(fullPath_))
        invalid_ = std::make_exception_ptr(DatabaseError(
            ErrorCode::InvalidArgument, QStringLiteral("Invalid storage path: \"%1\"").arg(fullPath_)));
}

StorageReference::StorageReference(FileStorage storage, std::exception_ptr invalid)
    : storage_(storage), invalid_(std::move(invalid)) {}

std::exception_ptr StorageReference::problem() const {
    // The stored reason comes first, so a bad path is reported as such even when there is no
    // storage either.
    if (invalid_) return invalid_;
    try {
        storage_.plugin();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

UploadTask StorageReference::putData(const QByteArray& data, const SettableMetadata& metadata) const {
    if (const auto error = problem())
        return UploadTask(failedStream<engine::UploadEvent>(error), data.size());
    return UploadTask(
        storage_.plugin().upload(fullPath_, data, metadata.contentType.value_or(defaultContentType)),
        data.size());
}

QCoro::Task<QString> StorageReference::getDownloadURL() const {
    if (const auto error = problem()) return failedTask<QString>(error);
    return downloadUrlOf(storage_, fullPath_);
}

QCoro::Task<> StorageReference::deleteFile() const {
    if (const auto error = problem()) return failedTask<void>(error);
    return removeFile(storage_, fullPath_, downloadUrl_);
}
