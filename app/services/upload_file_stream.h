#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>

#include "engine/async/stream.h"
#include "models/settable_metadata.h"
#include "services/storage/file_storage.h"
#include "services/storage/upload_task.h"

// One picture upload: its bytes, its progress and, once stored, its download
// link. Copies share the same upload, which runs to its end whether or not
// anyone keeps a copy.
class UploadFileStream {
public:
    // Drops a link's entry from the cache of network images, so a picture
    // stored again under the same link is fetched anew.
    using CacheEviction = std::function<QCoro::Task<>(QString link)>;

    // Follows the task uploading these bytes.
    UploadFileStream(UploadTask task, QByteArray bytes);

    // Starts storing the bytes at the path, with the metadata's content type
    // only.
    static UploadFileStream updateBytes(const QByteArray& bytes, const SettableMetadata& metadata,
                                        const QString& path);
    // Deletes the file a download link names. A failure is shown as an error
    // banner and the call still completes normally.
    static QCoro::Task<> delete_(QString downloadUrl);

    // The storage the pictures go to.
    static FileStorage _storage();
    // The image control installs its cache's eviction here; none until then.
    static void setCacheManager(CacheEviction evict);

    QByteArray bytes() const;
    UploadTask task() const;
    // The fraction uploaded, from 0 to 1, for any number of listeners; the
    // first listener also hears what came before it. Once the link is known
    // a last 0.0 follows and the stream ends. After a failed upload it
    // delivers nothing more.
    engine::Stream<double> progress() const;
    // The stored file's download link; fails with the storage's error.
    QCoro::Task<QString> downloadUrl() const;
    // The picture decoded from the bytes, to show before the upload ends;
    // a null image when the bytes are no picture.
    QImage provider() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};
