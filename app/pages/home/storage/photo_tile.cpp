/*
 * Shows one stored photo as a button and animates its shadow when it is lifted or put down. The
 * blur radius of the effect holds the state: the animation writes twice its value there and
 * shadow() reads half of it, so both must keep the same factor.
 */
#include "pages/home/storage/photo_tile.h"

#include <QGraphicsDropShadowEffect>
#include <QVBoxLayout>

#include "shared/broken_photo.h"
#include "shared/cached_net_image.h"

namespace {

constexpr int kLiftMs = 200;

}  // namespace

PhotoTile::PhotoTile(QWidget* parent)
    : QAbstractButton(parent),
      image_(new CechedNetImage(std::nullopt, CechedNetImage::picture(PictureBox::Shape::rectangle, kRadius),
                                this)),
      shadow_(new QGraphicsDropShadowEffect(this)) {
    setObjectName(QStringLiteral("photoTile"));
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
    // The button takes every press; the picture only shows.
    image_->setAttribute(Qt::WA_TransparentForMouseEvents);
    image_->setErrorWidget([] { return new BrokenPhoto(kRadius); });
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(image_);
    shadow_->setOffset(0, 2);
    shadow_->setColor(QColor(0, 0, 0, 110));
    shadow_->setBlurRadius(0);
    setGraphicsEffect(shadow_);
    lift_.setDuration(kLiftMs);
    lift_.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&lift_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { shadow_->setBlurRadius(value.toReal() * 2); });
}

void PhotoTile::setLink(const QString& link) {
    // Lets the strip set all its links again while only the changed tiles load.
    if (link == link_) return;
    link_ = link;
    image_->setLink(link);
}

void PhotoTile::setLifted(bool lifted) {
    lift_.stop();
    // Starts from the present shadow, so a tile let go halfway up at 3 sinks from 3 to 0 without a
    // jump.
    lift_.setStartValue(shadow());
    lift_.setEndValue(lifted ? kLiftedShadow : 0.0);
    lift_.start();
}

qreal PhotoTile::shadow() const {
    return shadow_->blurRadius() / 2;
}
