#include "shared/avatars/add_photo_button.h"

#include <QPainter>

#include "utils/app_icons.h"

namespace {
// Material grey 300 and 500.
const QColor kAddPhotoFill{0xE0E0E0};
const QColor kAddPhotoIcon{0x9E9E9E};
constexpr int kAddPhotoGrowMs = 300;
}  // namespace

AddPhotoButton::AddPhotoButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    animation_.setDuration(kAddPhotoGrowMs);
    animation_.setEasingCurve(QEasingCurve::InCirc);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        growth_ = value.toReal();
        setAttribute(Qt::WA_TransparentForMouseEvents, growth_ <= 0);
        update();
    });
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void AddPhotoButton::setOpen(bool open) {
    if (open == open_) return;
    open_ = open;
    animation_.stop();
    animation_.setStartValue(growth_);
    animation_.setEndValue(open ? 1.0 : 0.0);
    animation_.start();
}

QRectF AddPhotoButton::drawnCircle() const {
    // Anchored at the bottom end corner, so it grows out of that corner.
    const qreal side = std::min(width(), height()) * growth_;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const qreal x = rightToLeft ? 0 : width() - side;
    return {x, height() - side, side, side};
}

bool AddPhotoButton::hitButton(const QPoint& pos) const {
    const QRectF circle = drawnCircle();
    if (circle.isEmpty()) return false;
    const QPointF offset = QPointF(pos) - circle.center();
    return offset.x() * offset.x() + offset.y() * offset.y() <= circle.width() * circle.width() / 4;
}

void AddPhotoButton::paintEvent(QPaintEvent* /*event*/) {
    const QRectF circle = drawnCircle();
    if (circle.width() < 1) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDown() ? kAddPhotoFill.darker(110) : kAddPhotoFill);
    painter.drawEllipse(circle);
    const int iconSide = std::max(1, qRound(circle.width() * 0.5));
    QRectF icon(0, 0, iconSide, iconSide);
    icon.moveCenter(circle.center());
    painter.drawPixmap(icon.topLeft(), AppIcons::pixmap(AppIcons::Name::addAPhoto, kAddPhotoIcon, iconSide,
                                                        devicePixelRatioF()));
}
