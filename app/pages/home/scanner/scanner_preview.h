#pragma once

#include <QVariantAnimation>

#include "shared/camera/frame_preview.h"

// The scanner's camera picture with its scan window: outside the window the
// picture is blurred and dimmed, corner marks frame it, and a scan line
// sweeps down and up it, 1500 ms each way.
class ScannerPreview : public FramePreview {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSweep{1500};

    explicit ScannerPreview(QWidget* parent = nullptr);

    // The scan window, a square a little above the middle.
    QRectF scanWindow() const;
    const QVariantAnimation& sweep() const { return sweep_; }

protected:
    void paintOver(QPainter& painter) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void paintBlurredOutside(QPainter& painter, const QRectF& window);
    void paintCorners(QPainter& painter, const QRectF& window);
    void paintScanLine(QPainter& painter, const QRectF& window);

    QVariantAnimation sweep_;
};
