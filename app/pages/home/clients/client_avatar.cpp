/*
 * Paints a thin ring and places the avatar and the add-photo button inside its square. showPicture
 * can be called as often as wanted: it renews the button each time, but makes a new avatar only
 * when the link, the busy state or the presence of an upload has changed. The upload's stream is
 * handed to the avatar when that is made.
 */
#include "pages/home/clients/client_avatar.h"

#include <QPainter>

#include "shared/avatars/add_photo_button.h"
#include "shared/avatars/simple_avatar.h"
#include "widgets/theme_service.h"

ClientAvatar::ClientAvatar(QWidget* parent) : QWidget(parent), addPhoto_(new AddPhotoButton(this)) {
    setObjectName(QStringLiteral("clientAvatar"));
    setFixedSize(kSide, kSide);
    addPhoto_->setObjectName(QStringLiteral("clientAddPhoto"));
    // kSide is 2 * (60 + 4 + 2) = 132 and the button 48, so it starts at 84 and ends flush with
    // the corner.
    addPhoto_->setGeometry(kSide - kAddPhotoSide, kSide - kAddPhotoSide, kAddPhotoSide, kAddPhotoSide);
    connect(addPhoto_, &AddPhotoButton::clicked, this, &ClientAvatar::changeRequested);
}

void ClientAvatar::showPicture(const std::optional<QString>& link, bool busy,
                               std::optional<engine::Stream<double>> upload, bool mayChange) {
    // In the theme's colours of the moment: every build brings them here.
    addPhoto_->setLook({.fill = ThemeService::baseTheme().colors.primary,
                        .icon = Qt::white,
                        .iconSide = 18,
                        .ringWidth = 3,
                        .shadow = true});
    addPhoto_->setOpen(mayChange && !busy && !upload);
    // Only the presence of an upload is compared, so repeated calls during one keep the avatar and
    // the stream it has.
    const bool uploading = upload.has_value();
    // built_ lets the first call through even when its values equal the members' defaults.
    if (built_ && link == link_ && busy == busy_ && uploading == uploading_) return;
    built_ = true;
    link_ = link;
    busy_ = busy;
    uploading_ = uploading;
    // The avatar takes its link and rings when made: a change makes a new one.
    delete avatar_;
    QColor background = ThemeService::baseTheme().colors.primary;
    background.setAlphaF(0.1);
    SimpleAvatar::Options options;
    options.backgroundColor = background;
    options.stream = std::move(upload);
    // Without a link no handler is set, so openPicture is not sent.
    if (link && !link->isEmpty())
        options.onPressed = [this](std::optional<QPixmap> picture) {
            emit openPicture(picture ? picture->toImage() : QImage());
        };
    avatar_ = new SimpleAvatar(busy, link, kRadius, options, this);
    avatar_->setObjectName(QStringLiteral("clientSimpleAvatar"));
    avatar_->setGeometry(kInset + kBorder, kInset + kBorder, 2 * kRadius, 2 * kRadius);
    // A child made after its parent was shown stays hidden until it is shown itself.
    avatar_->show();
    // The new avatar lies on top of its siblings and would cover the button's corner.
    addPhoto_->raise();
}

void ClientAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ring = ThemeService::baseTheme().colors.primary;
    ring.setAlphaF(0.2);
    painter.setPen(QPen(ring, kBorder));
    // The pen is centred on its path, so the circle is drawn 1 inside the edge and the 2 wide ring
    // is not cut off.
    painter.drawEllipse(
        QRectF(rect()).adjusted(kBorder / 2.0, kBorder / 2.0, -kBorder / 2.0, -kBorder / 2.0));
}
