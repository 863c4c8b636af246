#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>

#include "engine/async/stream.h"
#include "engine/plugin.h"

namespace engine {

// One running upload: its progress, then its download link.
struct UploadEvent {
    qint64 bytesTransferred = 0;
    qint64 totalBytes = 0;
    // Set on the last event, once the file is stored.
    QString downloadUrl;
};

// The files of users and stores ("users/{uid}/avatar.png", ...). Calls are
// made for the signed-in user; refusals fail with db::DatabaseError.
class FileStoragePlugin : public Plugin {
public:
    // Progress events with rising byte counts, the last one carrying the link;
    // a failed upload ends the stream with its error. The link stays the same
    // when the path is written again.
    virtual Stream<UploadEvent> upload(QString path, QByteArray bytes, QString contentType) = 0;
    virtual QCoro::Task<QString> downloadUrl(QString path) = 0;
    // The stored path a download link names.
    virtual QString pathOfUrl(QString downloadUrl) const = 0;
    virtual QCoro::Task<> remove(QString downloadUrl) = 0;
};

}  // namespace engine
