/*
 * Reduces a stream to three pieces of state and emits changed after each update. The signal
 * carries no value, so listeners read the state again.
 */
#include "shared/avatars/upload_progress.h"

#include "extensions/num_extensions.h"

void UploadProgress::follow(std::optional<engine::Stream<double>> stream) {
    // The state is cleared before listening, so that a value delivered during listen is not wiped
    // afterwards.
    subscription_.cancel();
    following_ = stream.has_value();
    failed_ = false;
    last_.reset();
    if (stream) {
        subscription_ = stream->listen(
            [this](const double& value) {
                last_ = value;
                emit changed();
            },
            [this](const std::exception_ptr&) {
                failed_ = true;
                emit changed();
            });
    }
    emit changed();
}

QString UploadProgress::percentText(double fraction) {
    return NumExtensions::format(fraction * 100) + QStringLiteral(" %");
}
