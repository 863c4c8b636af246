#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <memory>

#include "engine/async/stream.h"
#include "engine/plugins/file_storage_plugin.h"
#include "services/storage/task_snapshot.h"

// One running upload. It runs to its end whether or not anyone watches it;
// copies share the same upload.
class UploadTask {
public:
    // Follows the storage's events of an upload of totalBytes bytes.
    UploadTask(engine::Stream<engine::UploadEvent> upload, qint64 totalBytes);

    // The latest snapshot on the next loop turn, then each new one; the last
    // is the success or the error (whose exception follows), then the stream
    // ends. A listener who starts after the end is only told the end.
    engine::Stream<TaskSnapshot> snapshotEvents() const;
    // The download link once the file is stored; fails with the storage's error.
    QCoro::Task<QString> completion() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};
