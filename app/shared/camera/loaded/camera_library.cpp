// The camera part (data/libapp_camera.so): the computer's camera through Qt
// Multimedia, and codes read by zxing.
#include "shared/camera/camera_library.h"

#include <ZXing/ReadBarcode.h>

#include <QMediaDevices>

#include "shared/camera/loaded/camera_frame_source.h"

namespace {

class MultimediaCamera final : public CameraLibrary {
public:
    // Each call makes a camera without a QObject parent, owned by the caller.
    std::unique_ptr<FrameSource> makeCamera() const override { return std::make_unique<CameraFrameSource>(); }

    bool hasCameraDevice() const override { return !QMediaDevices::videoInputs().isEmpty(); }

    QStringList readCodes(const QImage& grey) const override {
        // The view borrows the picture's bytes, read as one byte of brightness per pixel. The row
        // length is passed because QImage pads rows to four bytes: 101 pixels take 104.
        const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                    int(grey.bytesPerLine()));
        QStringList texts;
        for (const ZXing::Result& result : ZXing::ReadBarcodes(view, ZXing::DecodeHints()))
            if (result.isValid()) texts << QString::fromStdString(result.text());
        return texts;
    }
};

}  // namespace

// The C name can be looked up in the loaded library; the static object stays the library's, so
// callers must not delete it.
extern "C" Q_DECL_EXPORT const CameraLibrary* tavokCameraLibrary() {
    static const MultimediaCamera library;
    return &library;
}
