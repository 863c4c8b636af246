/*
 * Paints a container that morphs between a start rectangle and the view's whole area. setProgress
 * stores the animation value and asks for a repaint; paintEvent then has frame() derive every
 * painted quantity from that value and draws scrim, shadow, fill and the content's picture, in
 * that order. beginTransition swaps the live content for a picture and endTransition drops the
 * picture again, so the two must enclose the movement.
 */
#include "routing/page_forms/open_container_transition.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <algorithm>

#include "routing/page_forms/open_container_sequences.h"

namespace {

// Position and size are blended separately: a width going from 100 to 500 is 200 at u = 0.25.
QRectF openContainerLerp(const QRectF& a, const QRectF& b, double u) {
    const auto mix = [u](double x, double y) { return x + (y - x) * u; };
    return QRectF(QPointF(mix(a.left(), b.left()), mix(a.top(), b.top())),
                  QSizeF(mix(a.width(), b.width()), mix(a.height(), b.height())));
}

// A rectangle whose corners each have their own radius, each at most half
// of the shorter side.
QPainterPath openContainerOutline(const QRectF& rect, const CornerRadii& corners) {
    // A 100 by 40 rectangle allows radii up to 20, so two corners on one side cannot overlap. The
    // rectangle must not be empty, as clamp needs a limit of at least 0; paintEvent returns before
    // that case.
    const double limit = std::min(rect.width(), rect.height()) / 2.0;
    const auto radius = [limit](double r) { return std::clamp(r, 0.0, limit); };
    const double tl = radius(corners.topLeft), tr = radius(corners.topRight);
    const double br = radius(corners.bottomRight), bl = radius(corners.bottomLeft);
    QPainterPath path;
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    // Qt counts angles counterclockwise from three o'clock, so starting at 90 with a sweep of -90
    // runs clockwise from the top edge to the right one. The other corners continue in the same
    // direction.
    path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    path.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

}  // namespace

OpenContainerTransition::OpenContainerTransition(OpenContainerPageRouteArgs args, QWidget* parent)
    : QWidget(parent), args_(std::move(args)) {}

void OpenContainerTransition::setContent(QWidget* content) {
    content_ = content;
    if (!content) return;
    content->setParent(this);
    content->setGeometry(rect());
    // setParent hides a widget, so it has to be shown again here. Content handed over during a
    // transition stays hidden until endTransition.
    content->setVisible(!transitioning_);
}

void OpenContainerTransition::setStartRect(const QRectF& rect) {
    startRect_ = rect;
    update();
}

QRectF OpenContainerTransition::endRect() const {
    // Read from the geometry, which the stack sets also while the view is hidden.
    if (!size().isEmpty()) endRect_ = QRectF(rect());
    // With an empty size this is the last area seen, or a null rectangle if there was none; the
    // member is mutable so that this const getter can remember it.
    return endRect_;
}

void OpenContainerTransition::setProgress(double t, bool opening) {
    t_ = std::clamp(t, 0.0, 1.0);
    opening_ = opening;
    update();
}

OpenContainerTransition::Frame OpenContainerTransition::frame() const {
    // Closing runs t_ from 1 back to 0, read through the reverse curve at the same t_.
    const double u = (opening_ ? args_.curve() : args_.reverseCurve()).valueForProgress(t_);
    Frame frame;
    frame.rect = openContainerLerp(startRect_, endRect(), u);
    frame.elevation = args_.closedElevation() + (args_.openElevation() - args_.closedElevation()) * u;
    frame.corners = CornerRadii::lerp(args_.closedShape(), args_.openShape(), u);
    // Colour and content opacity take the raw t_, while geometry, elevation, corners and scrim
    // take the curved u; swapping the two would shift the stretches in time.
    frame.color = OpenContainerSequences::containerColor(args_.closedColor(), args_.openColor(), t_);
    frame.contentOpacity = OpenContainerSequences::contentOpacity(t_);
    frame.scrim = OpenContainerSequences::scrimColor(u);
    return frame;
}

void OpenContainerTransition::beginTransition() {
    // The picture is taken at the content's place over the whole stack.
    if (content_) {
        // paintEvent scales the picture by the container's width over the view's width, so the
        // content must have the view's size before it is grabbed.
        content_->setGeometry(rect());
        snapshot_ = content_->grab();
        content_->hide();
    }
    transitioning_ = true;
    update();
}

void OpenContainerTransition::endTransition() {
    transitioning_ = false;
    snapshot_ = QPixmap();
    // The last setProgress decides: content shows after a finished opening and stays hidden after
    // a closing, so the final value must be set before this call.
    if (content_) content_->setVisible(t_ >= 1.0);
    update();
}

void OpenContainerTransition::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (content_) content_->setGeometry(rect());
}

void OpenContainerTransition::paintEvent(QPaintEvent*) {
    const Frame now = frame();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), now.scrim);
    if (now.rect.isEmpty()) return;

    const QPainterPath outline = openContainerOutline(now.rect, now.corners);
    paintShadow(painter, outline, now.elevation);
    painter.fillPath(outline, now.color);
    const QRectF end = endRect();
    // Outside a transition the live child widget covers the fill, so no picture is drawn. The
    // check on end also guards the division below.
    if (!transitioning_ || snapshot_.isNull() || now.contentOpacity <= 0.0 || end.isEmpty()) return;

    // The outline is in the view's coordinates, so the clip has to be set before the painter is
    // moved and scaled.
    painter.setClipPath(outline);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(now.contentOpacity);
    painter.translate(now.rect.topLeft());
    // One factor serves both axes and keeps the picture's proportions: a container 200 wide in a
    // view 800 wide gives 0.25. The clip cuts off whatever is taller than the container.
    const double scale = now.rect.width() / end.width();
    painter.scale(scale, scale);
    painter.drawPixmap(QPointF(0, 0), snapshot_);
}

void OpenContainerTransition::paintShadow(QPainter& painter, const QPainterPath& outline,
                                          double elevation) const {
    if (elevation <= 0.0) return;
    // A soft shadow below the outline, widening and dropping with the
    // elevation: a few faint outlines, each a little wider than the last.
    constexpr int kLayers = 4;
    const QPainterPath shadow = outline.translated(0, elevation / 2.0);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    for (int layer = kLayers; layer >= 1; --layer) {
        // At elevation 8 the pens are 16, 12, 8 and 4 wide around a shape dropped by 4. The
        // strokes overlap near the outline, so the shadow is darkest there and fades outwards.
        QPen pen(QColor(0, 0, 0, 18));
        pen.setWidthF(2.0 * elevation * layer / kLayers);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawPath(shadow);
    }
    painter.fillPath(shadow, QColor(0, 0, 0, 30));
    painter.restore();
}
