/*
 * Makes the screens for network pictures, the cropping dialog, the full-screen viewer and the
 * sheet of picture sources. They share one drawn sunset, which is passed on directly as an image
 * or stored in the image cache under a link. The loading state comes from a local server that does
 * not answer, so none of the pictures depends on a real web server.
 */
#include "tests/screens/images_screen.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QPainter>
#include <QRadialGradient>

#include "extensions/my_string.h"
#include "services/image_cache.h"
#include "shared/cached_net_image.h"
#include "shared/crop_dialog.h"
#include "shared/image_source_sheet.h"
#include "shared/image_viewer.h"
#include "shared/my_image_picker.h"
#include "tests/support/stalled_server.h"

namespace {

// A sunset: a gradient sky, a sun and a dark hill.
QImage sunset(QSize size) {
    // A new QImage holds undefined pixels; the sky fills the whole rectangle first, so none of
    // them remain.
    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(40, 60, 140));
    sky.setColorAt(1, QColor(250, 150, 60));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 220, 90));
    painter.setPen(Qt::NoPen);
    // Everything scales with the size: at 320 by 240 the sun's centre is at (208, 132) with a
    // radius of 43.2.
    painter.drawEllipse(QPointF(size.width() * 0.65, size.height() * 0.55), size.height() * 0.18,
                        size.height() * 0.18);
    painter.setBrush(QColor(30, 40, 30));
    // The centre lies below the lower edge, so only the top of the ellipse shows as a hill. At 320
    // by 240 it is centred at (96, 288) with radii 224 and 120, and its top is at y = 168.
    painter.drawEllipse(QPointF(size.width() * 0.3, size.height() * 1.2), size.width() * 0.7,
                        size.height() * 0.5);
    return image;
}

// The picture kept in the app's image cache under a web link, so it shows
// without any server.
QString sunsetLink() {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    sunset({320, 240}).save(&buffer, "PNG");
    // The .invalid domain is reserved and does not resolve, so the picture can come only from the
    // cache, and the insert has to happen before a widget asks for the link.
    const QString link = QStringLiteral("http://pictures.invalid/sunset.png");
    ImageCache::instance().insert(link, png);
    return link;
}

// A link whose server never answers: the picture stays loading.
QString stalledLink() {
    // Static, so that the server outlives this call; a local one would be gone before the picture
    // could connect to it.
    static testing::StalledServer server;
    return server.baseUrl() + QStringLiteral("/photo.png");
}

// An empty optional is the case of no link. The fixed size keeps the row the same whichever state
// a picture is in.
CechedNetImage* netImage(std::optional<QString> link) {
    auto* image =
        new CechedNetImage(std::move(link), CechedNetImage::picture(PictureBox::Shape::rectangle, 12));
    image->setNoImageWidget(CechedNetImage::emoji(QStringLiteral("📦")));
    image->setFixedSize(72, 72);
    return image;
}

// The ratio sets the shape of the cut: 240 by 240 makes the ellipse a circle, while 736 by 260 is
// a wide banner of about 2.8 to 1.
QWidget* cropper(CropCanvas::Outline outline, QSizeF ratio) {
    auto* dialog = new CropDialog(sunset({900, 600}), ratio, outline);
    dialog->canvas()->setZoom(1.4);
    return dialog;
}

}  // namespace

ScreenEntry cachedImagesScreen() {
    // The last function asks only that a picture box exists. Waiting for every picture to finish
    // would not end, because the stalled one keeps loading.
    return {QStringLiteral("cached-images"),
            [](ScreenFixture&) -> QWidget* {
                auto* row = new QWidget;
                auto* layout = new QHBoxLayout(row);
                layout->setSpacing(12);
                layout->addStretch(1);
                layout->addWidget(netImage(std::nullopt));
                // A bare file name, with neither scheme nor host, stands for the bad link.
                layout->addWidget(netImage(QStringLiteral("photo.png")));
                layout->addWidget(netImage(stalledLink()));
                layout->addWidget(netImage(sunsetLink()));
                layout->addStretch(1);
                return row;
            },
            [](QWidget* screen) { return screen->findChild<PictureBox*>() != nullptr; }};
}

ScreenEntry imageCropperScreen() {
    ScreenEntry entry{QStringLiteral("image-cropper"), [](ScreenFixture&) {
                          return cropper(CropCanvas::Outline::ellipse, {240, 240});
                      }};
    entry.states = {{QStringLiteral("rectangle"), [](ScreenFixture&) {
                         return cropper(CropCanvas::Outline::rectangle, {736, 260});
                     }}};
    return entry;
}

ScreenEntry imageViewerScreen() {
    return {QStringLiteral("image-viewer"), [](ScreenFixture&) -> QWidget* {
                RouterState state;
                // The viewer takes its arguments from the router state's extra value, so they are
                // wrapped in a QVariant. They carry the link and the drawn picture together, and
                // sunsetLink() has filled the cache by then.
                state.extra = QVariant::fromValue(PhotoViewerArgs(sunsetLink(), sunset({320, 240})));
                return new ImageViewer(state, QStringLiteral("viewer"));
            }};
}

ScreenEntry imagePickerScreen() {
    return {QStringLiteral("image-picker"), [](ScreenFixture&) -> QWidget* {
                // The camera is asked about when the sheet is made, so its content follows the
                // answer given at that moment.
                return new ImageSourceSheet(MyString::tr("Change Profile Image"), MyImagePicker::hasCamera());
            }};
}
