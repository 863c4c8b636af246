/*
 * Turns the event stream of an upload into progress snapshots and one download link. The
 * constructor subscribes at once, and its listeners write to a State that copies of the task
 * share; snapshotEvents() and completion() hand out views of that state.
 */
#include "services/storage/upload_task.h"

#include "engine/async/completer.h"
#include "engine/async/value_subject.h"
#include "engine/database/database_error.h"

struct UploadTask::State {
    engine::ValueSubject<TaskSnapshot> snapshots;
    engine::Completer<QString> link;
    engine::Subscription upload;
    TaskSnapshot latest;
};

UploadTask::UploadTask(engine::Stream<engine::UploadEvent> upload, qint64 totalBytes)
    : state_(std::make_shared<State>()) {
    state_->latest.totalBytes = totalBytes;
    // The listener keeps the state alive until the upload ends.
    state_->upload = upload.listen(
        [state = state_](const engine::UploadEvent& event) {
            // A download link in the event is what marks the file as stored; an event without one
            // is progress.
            const bool stored = !event.downloadUrl.isEmpty();
            state->latest = {event.bytesTransferred, event.totalBytes,
                             stored ? TaskState::success : TaskState::running};
            state->snapshots.add(state->latest);
            if (stored) state->link.complete(event.downloadUrl);
        },
        [state = state_](const std::exception_ptr& error) {
            // The byte counts of the last event stay in the snapshot, so a failure after 300 of
            // 1000 bytes still shows 300.
            state->latest.state = TaskState::error;
            state->snapshots.add(state->latest);
            state->snapshots.addError(error);
            state->link.completeError(error);
        },
        [state = state_] {
            // An end after a stored event comes here too, so this counts on the completer keeping
            // its first outcome.
            state->link.completeError(std::make_exception_ptr(
                engine::db::DatabaseError(engine::db::ErrorCode::Internal,
                                          QStringLiteral("The upload ended without a download link"))));
            state->snapshots.close();
        });
}

engine::Stream<TaskSnapshot> UploadTask::snapshotEvents() const {
    return state_->snapshots.stream();
}

QCoro::Task<QString> UploadTask::completion() const {
    return state_->link.future();
}
