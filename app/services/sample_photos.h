#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

// The photos of the sample products every new store receives. They live in
// the deployment's file storage, and each store gets copies of its own.
class SamplePhotos {
public:
    // Copies the photo a sample link names into the folder ("stores/s1/products/p1"),
    // under the same file name, and gives the copy's download link. A photo that
    // cannot be copied is logged and gives nothing.
    static QCoro::Task<std::optional<QString>> copy(QString sampleLink, QString folder);

    // The stored path a sample link names ("https://host/files/stores/...png" →
    // "stores/...png"), or nothing for a link of another form.
    static std::optional<QString> storedPath(const QString& sampleLink);
};
