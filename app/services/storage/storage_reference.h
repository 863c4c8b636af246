#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>
#include <exception>

#include "models/settable_metadata.h"
#include "services/storage/file_storage.h"
#include "services/storage/upload_task.h"

// A stored file by its path. A bad path (empty, a "." or ".." or empty
// segment, a backslash, NUL) fails each call with
// DatabaseError(invalid-argument) before anything is sent.
class StorageReference {
public:
    QString fullPath() const { return fullPath_; }

    // Stores the bytes with the metadata's content type
    // ("application/octet-stream" when it has none).
    UploadTask putData(const QByteArray& data, const SettableMetadata& metadata = {}) const;
    // Fails with not-found when nothing is stored at the path.
    QCoro::Task<QString> getDownloadURL() const;
    QCoro::Task<> deleteFile() const;

private:
    friend class FileStorage;
    // downloadUrl is the link the reference was made from, if any.
    StorageReference(FileStorage storage, QString fullPath, QString downloadUrl);
    StorageReference(FileStorage storage, std::exception_ptr invalid);

    // The reason no call can be made, if there is one.
    std::exception_ptr problem() const;

    FileStorage storage_;
    QString fullPath_;
    QString downloadUrl_;
    std::exception_ptr invalid_;
};
