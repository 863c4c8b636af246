/*
 * Follows one upload and offers its progress as a stream and its download link as a task. The
 * constructor ties the upload's events and its completion to one shared State: events feed the
 * progress, completion settles the link. Progress told before anyone listens is stored and handed
 * to the first listener. When the upload succeeds, the cached picture of the link is evicted
 * before the link is given out.
 */
#include "services/upload_file_stream.h"

#include <utility>
#include <vector>

#include "engine/async/completer.h"
#include "engine/async/detach.h"
#include "engine/async/stream_controller.h"
#include "engine/async/ui_loop.h"
#include "engine/database/database_error.h"
#include "engine/error_guard.h"
#include "models/my_settable_metadata.h"
#include "services/service_ui.h"
#include "services/storage/storage_reference.h"

namespace {

// One evictor for all uploads, empty until setCacheManager is called; an empty one is skipped.
UploadFileStream::CacheEviction& cacheManager() {
    static UploadFileStream::CacheEviction evict;
    return evict;
}

double fractionOf(const TaskSnapshot& snapshot) {
    // 50 of 200 bytes give 0.25. The check also keeps an empty upload from dividing by zero.
    if (snapshot.totalBytes > 0) return double(snapshot.bytesTransferred) / double(snapshot.totalBytes);
    // Nothing to send: done once stored.
    return snapshot.state == TaskState::success ? 1.0 : 0.0;
}

// A storage failure reads as its message, or its code when it has none.
QString bannerTextOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const engine::db::DatabaseError& failure) {
        return failure.message().isEmpty() ? failure.codeName() : failure.message();
    } catch (...) {
        return engine::describeError(error);
    }
}

}  // namespace

// Held by shared pointer, so the upload can finish after the UploadFileStream that started it is
// gone.
struct UploadFileStream::State {
    State(UploadTask task, QByteArray bytes) : bytes(std::move(bytes)), task(std::move(task)) {}

    void addProgress(double fraction) {
        if (heard)
            progressSource.add(fraction);
        else
            unheard.push_back(fraction);
    }

    QByteArray bytes;
    UploadTask task;
    engine::StreamController<double> progressSource;
    // Progress told before the first listener came; it hears it first.
    std::vector<double> unheard;
    // Set by the first listener of progress and not reset; it switches addProgress from storing to
    // sending.
    bool heard = false;
    engine::Completer<QString> link;
    // Its listeners hold the state that holds it, so both outcomes of the upload cancel it.
    engine::Subscription taskEvents;
};

UploadFileStream::UploadFileStream(UploadTask task, QByteArray bytes)
    : state_(std::make_shared<State>(std::move(task), std::move(bytes))) {
    // Both the listener and the finishing task keep the state until the upload ends.
    state_->taskEvents = state_->task.snapshotEvents().listen(
        [state = state_](const TaskSnapshot& snapshot) {
            // An error snapshot is no progress; the failure is told through the link.
            if (snapshot.state != TaskState::error) state->addProgress(fractionOf(snapshot));
        },
        // The error itself reaches downloadUrl.
        [state = state_](const std::exception_ptr&) { state->taskEvents.cancel(); });

    // The state is a parameter, not a capture: parameters are kept in the coroutine's frame, while
    // captures would die with this temporary lambda at the first suspension.
    engine::detach([](std::shared_ptr<State> state) -> QCoro::Task<> {
        QString link;
        std::exception_ptr failure;
        try {
            auto completion = state->task.completion();
            link = co_await std::move(completion);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            state->taskEvents.cancel();
            state->link.completeError(failure);
            co_return;
        }
        // The same path keeps the same link: the image controls must not show the old picture.
        engine::runGuarded([&] {
            // Started but not awaited, so the link does not wait for the eviction to end.
            if (const auto& evict = cacheManager()) engine::detach(evict(link));
        });
        // The link is settled before the progress stream closes, so whoever reacts to the close
        // finds it there.
        state->link.complete(link);
        state->addProgress(0.0);
        state->taskEvents.cancel();
        state->progressSource.close();
    }(state_));
}

UploadFileStream UploadFileStream::updateBytes(const QByteArray& bytes, const SettableMetadata& metadata,
                                               const QString& path) {
    const UploadTask task = _storage().ref(path).putData(bytes, MySettableMetadata::copyWith(metadata));
    return UploadFileStream(task, bytes);
}

// A failure ends as a banner and does not reach the caller, who cannot tell it from success.
QCoro::Task<> UploadFileStream::delete_(QString downloadUrl) {
    std::exception_ptr failure;
    try {
        auto deleting = _storage().refFromURL(downloadUrl).deleteFile();
        co_await std::move(deleting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) ServiceUi::instance().showBanner(ServiceUi::BannerKind::error, bannerTextOf(failure));
}

FileStorage UploadFileStream::_storage() {
    return FileStorage::instance();
}

void UploadFileStream::setCacheManager(CacheEviction evict) {
    cacheManager() = std::move(evict);
}

QByteArray UploadFileStream::bytes() const {
    return state_->bytes;
}

UploadTask UploadFileStream::task() const {
    return state_->task;
}

engine::Stream<double> UploadFileStream::progress() const {
    return engine::Stream<double>([state = state_](const engine::SinkPtr<double>& sink) {
        // Only the first listener finds false here and takes the stored fractions: with 0.1 and
        // 0.4 stored it hears both, a second listener just what comes later.
        if (!std::exchange(state->heard, true)) {
            for (const double fraction : std::exchange(state->unheard, {}))
                engine::postToUiLoop([sink, fraction] { sink->data(fraction); });
        }
        const auto live = state->progressSource.stream().subscribe(
            {[sink](const double& fraction) { sink->data(fraction); },
             [sink](const std::exception_ptr& error) { sink->error(error); }, [sink] { sink->done(); }});
        // A listener that leaves ends only its own subscription; the upload goes on.
        sink->onEnd([live] { live->end(); });
    });
}

// Gives the link once the upload is stored, or fails with the upload's own error.
QCoro::Task<QString> UploadFileStream::downloadUrl() const {
    return state_->link.future();
}

// Decodes the bytes anew on each call; bytes that are no readable image give a null QImage.
QImage UploadFileStream::provider() const {
    return QImage::fromData(state_->bytes);
}
