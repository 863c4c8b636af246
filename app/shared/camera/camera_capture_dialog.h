#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <memory>
#include <optional>

#include "engine/async/completer.h"
#include "shared/camera/frame_source.h"
#include "shared/overlay_dialog.h"

class FramePreview;
class IconTextButton;
class QLabel;

// Takes one photo with the camera: its live picture, a shutter button and
// Cancel. The shutter saves the frame shown as a PNG in the cache folder and
// answers its path; Cancel, a click beside it or Escape answer nothing. The
// camera is closed as soon as the dialog is answered.
class CameraCaptureDialog : public OverlayDialog {
    Q_OBJECT
public:
    static CameraCaptureDialog* open(QWidget* page, std::unique_ptr<FrameSource> source);
    ~CameraCaptureDialog() override;

    QCoro::Task<std::optional<QString>> answer() const { return answer_.future(); }
    // The shutter: saves the frame shown and answers with its file.
    void capture();
    void close(std::optional<QString> photo);

    FrameSource* source() const { return source_.get(); }
    FramePreview* preview() const { return preview_; }
    QLabel* message() const { return message_; }
    IconTextButton* shutterButton() const { return shutter_; }
    IconTextButton* cancelButton() const { return cancel_; }

protected:
    void changeEvent(QEvent* event) override;
    void dismiss() override { close(std::nullopt); }
    int maxCardWidth() const override { return 560; }

private:
    CameraCaptureDialog(std::unique_ptr<FrameSource> source, QWidget* page);
    void translate();
    void refresh();

    std::unique_ptr<FrameSource> source_;
    engine::Completer<std::optional<QString>> answer_;
    bool closing_ = false;
    QLabel* title_;
    FramePreview* preview_;
    QLabel* message_;
    IconTextButton* cancel_;
    IconTextButton* shutter_;
};
