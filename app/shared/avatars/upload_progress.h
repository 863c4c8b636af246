#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "engine/async/stream.h"
#include "engine/async/subscription.h"

// Follows an upload's progress stream (fractions 0 to 1, a last 0 when the
// upload is over) for the avatars that show it.
class UploadProgress : public QObject {
    Q_OBJECT
public:
    explicit UploadProgress(QObject* parent = nullptr) : QObject(parent) {}

    // A new stream (or none) replaces the one followed so far.
    void follow(std::optional<engine::Stream<double>> stream);

    bool following() const { return following_; }
    // Following, with neither a value nor a failure yet.
    bool waiting() const { return following_ && !last_ && !failed_; }
    bool failed() const { return failed_; }
    std::optional<double> last() const { return last_; }
    // Bytes are still going up: the last value is above 0.
    bool uploading() const { return last_ && *last_ > 0; }

    // The fraction as a percentage: "25 %", "33.30 %".
    static QString percentText(double fraction);

signals:
    void changed();

private:
    bool following_ = false;
    bool failed_ = false;
    std::optional<double> last_;
    engine::Subscription subscription_;
};
