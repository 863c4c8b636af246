/*
 * Carries uploads, link requests and deletions to the file store on the back end's thread, with
 * the caller and base address copied at the time of the call. downloadUrl and remove await one
 * answer through run, while upload posts its work and reports through an UploadEventLog that is
 * touched on the UI loop alone. The bridge keeps weak references to those logs, so that a change
 * of caller can end them. Both setCallerUid and setBaseUrl have to come before an upload, which
 * otherwise fails in its stream.
 */
#include "plugins/file_storage/file_storage_bridge.h"

#include <QUrl>
#include <cmath>
#include <memory>
#include <optional>

#include "backend/file_store.h"
#include "engine/async/ui_loop.h"
#include "engine/database/database_error.h"
#include "plugins/file_storage/upload_event_log.h"

namespace plugins {

using engine::db::DatabaseError;
using engine::db::ErrorCode;

namespace {

DatabaseError nobodySignedIn() {
    return DatabaseError(ErrorCode::PermissionDenied, QStringLiteral("Nobody is signed in"));
}

DatabaseError noDownloadServer() {
    return DatabaseError(ErrorCode::Unavailable, QStringLiteral("The download server is not running"));
}

}  // namespace

FileStorageBridge::FileStorageBridge(std::shared_ptr<backend::BackendThread> backend)
    : backend_(std::move(backend)) {}

FileStorageBridge::FileStorageBridge(QString dataFolder, QString documentsFile)
    : FileStorageBridge(backend::startBackend(
          {.documentsFile = std::move(documentsFile), .dataFolder = std::move(dataFolder)})) {}

FileStorageBridge::~FileStorageBridge() = default;

void FileStorageBridge::setCallerUid(QString uid) {
    if (uid == uid_) return;
    // Set before the logs fail, so a listener that reacts at once already acts for the new caller.
    // The list is swapped out below because such a listener may add an upload while the loop runs.
    uid_ = std::move(uid);
    // The previous user's uploads end for the logic; what the store is
    // writing for them completes with their rights.
    for (const auto& weak : std::exchange(uploads_, {}))
        if (const auto log = weak.lock())
            log->fail(std::make_exception_ptr(engine::db::CallerChangedError()));
}

void FileStorageBridge::setBaseUrl(QString base) {
    base_ = std::move(base);
}

// Runs the work on the file store, on the back end's thread.
template <class T, class Work>
QCoro::Task<T> FileStorageBridge::run(Work work) {
    return backend_->run<T>(&alive_,
                            [base = base_, work = std::move(work)](backend::BackendStores& stores) mutable {
                                return work(stores.files(base));
                            });
}

engine::Stream<engine::UploadEvent> FileStorageBridge::upload(QString path, QByteArray bytes,
                                                              QString contentType) {
    auto log = std::make_shared<UploadEventLog>();
    engine::Stream<engine::UploadEvent> events = log->stream();
    // Drops the uploads that are over, so the list does not grow with each call.
    std::erase_if(uploads_, [](const std::weak_ptr<UploadEventLog>& upload) {
        const auto running = upload.lock();
        return !running || running->ended();
    });
    uploads_.push_back(log);
    if (uid_.isEmpty() || base_.isEmpty()) {
        // The caller still gets a stream: the log keeps the error and tells it to a listener that
        // attaches later.
        log->fail(std::make_exception_ptr(uid_.isEmpty() ? nobodySignedIn() : noDownloadServer()));
        return events;
    }
    const qint64 total = bytes.size();
    // The work holds the log but not this bridge, so nothing in it reads uid_ or base_ from the
    // other thread.
    backend_->post(
        [log, uid = uid_, base = base_, path, bytes, contentType, total](backend::BackendStores& stores) {
            const QString link =
                stores.files(base).put(uid, path, bytes, contentType, [log, total](double fraction) {
                    // The event of the whole file is the one that carries the link.
                    if (fraction >= 1.0) return;
                    // For 1000 bytes a fraction of 0.25 gives 250 of 1000, with an empty link.
                    const engine::UploadEvent event{std::llround(fraction * double(total)), total, {}};
                    engine::postToUiLoop([log, event] { log->add(event); });
                });
            // The last event has to be added before finish, since a log that has ended ignores
            // what is added.
            engine::postToUiLoop([log, event = engine::UploadEvent{total, total, link}] {
                log->add(event);
                log->finish();
            });
        },
        [log](std::exception_ptr error) { engine::postToUiLoop([log, error] { log->fail(error); }); });
    return events;
}

QCoro::Task<QString> FileStorageBridge::downloadUrl(QString path) {
    if (base_.isEmpty()) throw noDownloadServer();
    auto pending = run<QString>([path](backend::FileStore& files) { return files.downloadUrl(path); });
    QString link = co_await std::move(pending);
    co_return link;
}

QString FileStorageBridge::pathOfUrl(QString downloadUrl) const {
    // Links are "<base>/files/<the path as one encoded segment>?token=...".
    const QUrl url(downloadUrl, QUrl::StrictMode);
    // The path stays encoded while it is split, or a "%2F" inside it would count as a separator:
    // "<base>/files/a%2Fb.txt?token=1" ends in "files" and "a%2Fb.txt", which decodes to
    // "a/b.txt".
    const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    if (!url.isValid() || segments.size() < 2 || segments.at(segments.size() - 2) != QLatin1String("files") ||
        segments.last().isEmpty())
        throw DatabaseError(ErrorCode::InvalidArgument,
                            QStringLiteral("Not a download link: %1").arg(downloadUrl));
    return QUrl::fromPercentEncoding(segments.last().toUtf8());
}

QCoro::Task<> FileStorageBridge::remove(QString downloadUrl) {
    if (uid_.isEmpty()) throw nobodySignedIn();
    auto pending =
        run<void>([uid = uid_, downloadUrl](backend::FileStore& files) { files.remove(uid, downloadUrl); });
    co_await std::move(pending);
}

}  // namespace plugins
