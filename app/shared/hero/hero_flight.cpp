/*
 * Moves a picture of one widget to another's place, as a child of the target's window. The
 * constructor grabs the picture, measures both places and then veils both widgets; start() shows
 * the flight and runs the animation, whose values drive moveTo(). land() ends it, on the
 * animation's finish or on an earlier call, and the destructor also lifts the veils.
 */
#include "shared/hero/hero_flight.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

#include "routing/page_forms/page_curves.h"

namespace {

QRect heroFlightRectIn(QWidget* widget, QWidget* window) {
    return {widget->mapTo(window, QPoint(0, 0)), widget->size()};
}

// Transparent rather than hidden, so the layouts around it do not move. A
// widget that already wears another effect keeps it, and shows.
QGraphicsOpacityEffect* heroFlightVeil(QWidget* widget) {
    // The null result later tells unveil() that there is nothing to take off.
    if (widget->graphicsEffect()) return nullptr;
    auto* veil = new QGraphicsOpacityEffect(widget);
    veil->setOpacity(0);
    widget->setGraphicsEffect(veil);
    return veil;
}

}  // namespace

HeroFlight::HeroFlight(QWidget* from, QWidget* to)
    : QWidget(to->window()), from_(from), to_(to), snapshot_(from->grab()) {
    setObjectName(QStringLiteral("heroFlight"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    fromRect_ = heroFlightRectIn(from, window());
    toRect_ = heroFlightRectIn(to, window());
    // Only after grab(): a veiled widget would give a blank picture.
    fromVeil_ = heroFlightVeil(from);
    toVeil_ = heroFlightVeil(to);

    animation_.setDuration(kDurationMs);
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    animation_.setEasingCurve(PageCurves::cubic(0.42, 0.0, 0.58, 1.0));
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& t) { moveTo(t.toDouble()); });
    connect(&animation_, &QAbstractAnimation::finished, this, &HeroFlight::land);
}

HeroFlight::~HeroFlight() {
    unveil();
}

void HeroFlight::start() {
    moveTo(0.0);
    raise();
    show();
    animation_.start();
}

void HeroFlight::land() {
    // deleteLater() leaves the flight alive for a while, so a second call can still come; it must
    // not emit landed() again.
    if (ended_) return;
    ended_ = true;
    animation_.stop();
    moveTo(1.0);
    emit landed();
    unveil();
    hide();
    deleteLater();
}

void HeroFlight::moveTo(double t) {
    const QRectF from(fromRect_);
    const QRectF to(destination());
    const auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    // Rounded only once, at the end: from x 100 to 300, t 0.5 gives 200.
    setGeometry(QRectF(QPointF(lerp(from.x(), to.x()), lerp(from.y(), to.y())),
                       QSizeF(lerp(from.width(), to.width()), lerp(from.height(), to.height())))
                    .toRect());
}

// The twin may still be moving in with its page: follow it while it lives,
// else keep to where it was last seen.
QRect HeroFlight::destination() {
    if (to_ && to_->window() == window()) toRect_ = heroFlightRectIn(to_, window());
    return toRect_;
}

void HeroFlight::unveil() {
    // Setting a null effect deletes the one installed, so only the flight's own veil may be
    // removed. Afterwards the veil pointers are null and a second call does nothing.
    if (from_ && fromVeil_ && from_->graphicsEffect() == fromVeil_) from_->setGraphicsEffect(nullptr);
    if (to_ && toVeil_ && to_->graphicsEffect() == toVeil_) to_->setGraphicsEffect(nullptr);
}

void HeroFlight::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretched to the flight's current size, which changes on the way when the two widgets differ
    // in size.
    painter.drawPixmap(rect(), snapshot_);
}
