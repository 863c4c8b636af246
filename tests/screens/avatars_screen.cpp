/*
 * Lays out the avatar widgets in a grid of two columns and three rows for one picture. The photos
 * are drawn in memory, encoded as PNG and served by a local image server, so they load through a
 * link without leaving the machine. Two of the avatars use that link, which is why the entry
 * counts as ready once two PictureBox widgets exist below the screen.
 */
#include "tests/screens/avatars_screen.h"

#include <QBuffer>
#include <QGridLayout>
#include <QPainter>
#include <memory>

#include "engine/async/stream_controller.h"
#include "shared/avatars/my_avatar.h"
#include "shared/avatars/simple_avatar.h"
#include "shared/avatars/user_avatar.h"
#include "shared/picture_box.h"
#include "tests/support/image_server.h"
#include "utils/app_fonts.h"
#include "utils/app_icons.h"

namespace {

// A picture to tell apart: a sky with a sun.
QByteArray avatarsPicture() {
    QImage image(QSize(96, 96), QImage::Format_ARGB32);
    // The colour values carry no alpha byte. QColor ignores alpha when built from an RGB value, so
    // both come out opaque.
    image.fill(QColor(0x4FC3F7));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xFFD54F));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(48, 40), 22, 22);
    // Painting has to be finished before the image is read for saving.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Served from loopback for the whole run.
testing::ImageServer& avatarsServer() {
    // A function-local static starts the server on the first call and keeps it for later ones, so
    // the picture is encoded once and a link handed out stays valid after makeAvatars returns.
    static testing::ImageServer server(avatarsPicture());
    return server;
}

// The code point means this icon only in the icon font, so the two are set together.
MyIconData avatarsStorefront() {
    MyIconData icon;
    icon.codePoint = AppIcons::codePoint(AppIcons::Name::storefront);
    icon.fontFamily = AppFonts::iconFamily;
    return icon;
}

QWidget* makeAvatars(ScreenFixture&) {
    const QString link = avatarsServer().url("/picture.png");
    auto* content = new QWidget;
    content->setObjectName("avatars");
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setSpacing(24);

    User withoutPhoto;
    withoutPhoto.uid = "u-without";
    grid->addWidget(new UserAvatar(withoutPhoto, 80, &UserAvatar::go2Profile), 0, 0);
    User withPhoto;
    withPhoto.uid = "u-with";
    withPhoto.avatar = link;
    grid->addWidget(new UserAvatar(withPhoto, 80, &UserAvatar::go2Profile), 0, 1);

    auto* logo = new MyAvatar;
    logo->setFixedSize(100, 100);
    logo->setPlaceholderIcon(avatarsStorefront());
    logo->setAddPhotoScale(0.8);
    logo->setShowAddPhoto(true);
    grid->addWidget(logo, 1, 0);

    // An upload a quarter through, fed by the screen itself.
    auto* uploading = new MyAvatar;
    uploading->setFixedSize(100, 100);
    uploading->setLink(link);
    uploading->setShowAddPhoto(true);
    auto upload = std::make_shared<engine::StreamController<double>>();
    uploading->setUploadProgress(upload->stream());
    // Sent after the avatar has been given the stream, so the quarter does not depend on the
    // stream replaying earlier values.
    upload->add(0.25);
    // The lambda's copy of the shared pointer keeps the controller alive after this function
    // returns. When the avatar is destroyed the stream is closed.
    QObject::connect(uploading, &QObject::destroyed, [upload] { upload->close(); });
    grid->addWidget(uploading, 1, 1);

    grid->addWidget(new SimpleAvatar(false, std::nullopt, 60), 2, 0);
    SimpleAvatar::Options store;
    store.iconData = avatarsStorefront();
    // The alignment keeps this small avatar at its own size in the middle of the cell instead of
    // letting the cell stretch it.
    grid->addWidget(new SimpleAvatar(false, std::nullopt, 16, store), 2, 1, Qt::AlignCenter);
    // The empty third column and fourth row take up the spare space, so the avatars stay together
    // at the top left.
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);
    return content;
}

}  // namespace

ScreenEntry avatarsScreen() {
    ScreenEntry entry;
    entry.name = "avatars";
    entry.make = makeAvatars;
    // Both pictures from the link are in.
    entry.ready = [](QWidget* screen) { return screen->findChildren<PictureBox*>().size() >= 2; };
    return entry;
}
