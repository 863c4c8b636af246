#include "plugins/file_storage/file_storage_bridge.h"

#include <QFileInfo>
#include <QUrl>
#include <cmath>
#include <memory>
#include <optional>

#include "backend/document_store.h"
#include "backend/file_store.h"
#include "backend/owner_only.h"
#include "engine/async/completer.h"
#include "engine/async/ui_loop.h"
#include "engine/database/database_error.h"
#include "plugins/file_storage/upload_event_log.h"

namespace plugins {

using engine::db::DatabaseError;
using engine::db::ErrorCode;

// Lives on the bridge's thread and owns the stores there.
class FileStorageWorker : public QObject {
public:
    FileStorageWorker(QString dataFolder, QString documentsFile)
        : dataFolder_(std::move(dataFolder)), documentsFile_(std::move(documentsFile)) {}

    // The file store, opened on first use, handing out links under the base;
    // an open failure is kept and rethrown.
    backend::FileStore& files(const QString& base) {
        if (openError_) std::rethrow_exception(openError_);
        if (!files_) {
            try {
                // A folder that cannot be made shows as the stores' own open error.
                backend::makeOwnerOnlyFolder(dataFolder_);
                backend::makeOwnerOnlyFolder(QFileInfo(documentsFile_).absolutePath());
                documents_ = std::make_unique<backend::DocumentStore>(documentsFile_);
                files_ = std::make_unique<backend::FileStore>(dataFolder_, *documents_);
            } catch (...) {
                documents_.reset();
                openError_ = std::current_exception();
                throw;
            }
        }
        files_->setBaseUrl(base);
        return *files_;
    }

    void close() {
        files_.reset();
        documents_.reset();
    }

private:
    QString dataFolder_;
    QString documentsFile_;
    std::unique_ptr<backend::DocumentStore> documents_;
    std::unique_ptr<backend::FileStore> files_;
    std::exception_ptr openError_;
};

namespace {

DatabaseError nobodySignedIn() {
    return DatabaseError(ErrorCode::PermissionDenied, QStringLiteral("Nobody is signed in"));
}

DatabaseError noDownloadServer() {
    return DatabaseError(ErrorCode::Unavailable, QStringLiteral("The download server is not running"));
}

}  // namespace

FileStorageBridge::FileStorageBridge(QString dataFolder, QString documentsFile)
    : worker_(new FileStorageWorker(std::move(dataFolder), std::move(documentsFile))) {
    thread_.setObjectName(QStringLiteral("file store"));
    worker_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
}

FileStorageBridge::~FileStorageBridge() {
    // Runs after the work already queued, so running uploads end first.
    QMetaObject::invokeMethod(
        worker_, [worker = worker_] { worker->close(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void FileStorageBridge::setCallerUid(QString uid) {
    if (uid == uid_) return;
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

// Runs the work on the store's thread and hands its result, or its error,
// back to the UI loop.
template <class T, class Work>
QCoro::Task<T> FileStorageBridge::run(Work work) {
    engine::Completer<T> result;
    QMetaObject::invokeMethod(worker_, [worker = worker_, base = base_, work = std::move(work), result] {
        try {
            if constexpr (std::is_void_v<T>) {
                work(worker->files(base));
                engine::postToUiLoop([result]() mutable { result.complete(); });
            } else {
                engine::postToUiLoop([result, value = work(worker->files(base))]() mutable {
                    result.complete(std::move(value));
                });
            }
        } catch (...) {
            engine::postToUiLoop(
                [result, error = std::current_exception()]() mutable { result.completeError(error); });
        }
    });
    // Not "co_return co_await": see Completer::future.
    if constexpr (std::is_void_v<T>) {
        co_await result.future();
    } else {
        T value = co_await result.future();
        co_return value;
    }
}

engine::Stream<engine::UploadEvent> FileStorageBridge::upload(QString path, QByteArray bytes,
                                                              QString contentType) {
    auto log = std::make_shared<UploadEventLog>();
    engine::Stream<engine::UploadEvent> events = log->stream();
    std::erase_if(uploads_, [](const std::weak_ptr<UploadEventLog>& upload) {
        const auto running = upload.lock();
        return !running || running->ended();
    });
    uploads_.push_back(log);
    if (uid_.isEmpty() || base_.isEmpty()) {
        log->fail(std::make_exception_ptr(uid_.isEmpty() ? nobodySignedIn() : noDownloadServer()));
        return events;
    }
    QMetaObject::invokeMethod(
        worker_, [worker = worker_, log, uid = uid_, base = base_, path, bytes, contentType]() {
            const qint64 total = bytes.size();
            try {
                const QString link =
                    worker->files(base).put(uid, path, bytes, contentType, [log, total](double fraction) {
                        // The event of the whole file is the one that carries the link.
                        if (fraction >= 1.0) return;
                        const engine::UploadEvent event{std::llround(fraction * double(total)), total, {}};
                        engine::postToUiLoop([log, event] { log->add(event); });
                    });
                engine::postToUiLoop([log, event = engine::UploadEvent{total, total, link}] {
                    log->add(event);
                    log->finish();
                });
            } catch (...) {
                engine::postToUiLoop([log, error = std::current_exception()] { log->fail(error); });
            }
        });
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
