#pragma once

#include <QDialog>
#include <QImage>

#include "models/my_crop_image_result.h"
#include "shared/crop_canvas.h"

class QPushButton;
class QSlider;

// The cropping dialog: the picture under a frame of fixed proportions that
// the user moves and scales (drag, wheel, zoom slider), with quarter turns
// and a mirror, then OK or Cancel. The controls follow the interface's
// direction; the picture keeps its own.
class CropDialog : public QDialog {
    Q_OBJECT
public:
    CropDialog(QImage source, QSizeF ratio, CropCanvas::Outline outline, QWidget* parent = nullptr);

    CropCanvas* canvas() const { return canvas_; }
    QSlider* zoomSlider() const { return zoom_; }
    QPushButton* rotateButton() const { return rotate_; }
    QPushButton* mirrorButton() const { return mirror_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The part of the turned and mirrored picture inside the frame, at the
    // picture's own resolution.
    MyCropImageResult result() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintToolIcons();
    void turn();
    void mirror();
    void redraw();

    QImage source_;
    int quarterTurns_ = 0;
    bool mirrored_ = false;
    CropCanvas* canvas_;
    QSlider* zoom_;
    QPushButton* rotate_ = nullptr;
    QPushButton* mirror_ = nullptr;
    QPushButton* ok_;
    QPushButton* cancel_;
};
