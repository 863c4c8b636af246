/*
 * Wraps a child widget and plays a one-time fade and slide on it. The first show starts a timer
 * for the delay, the timer starts the animation, and its values go through setProgress, which sets
 * the opacity and has place() move the child inside the wrapper. The wrapper hands on the child's
 * size hints and an event filter copies its visibility, so a layout can treat the wrapper as the
 * child itself.
 */
#include "pages/auth/widgets/staggered_entrance.h"

#include <QBoxLayout>

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QTimer>
#include <QVariantAnimation>

StaggeredEntrance::StaggeredEntrance(QWidget* child, std::chrono::milliseconds delay, QWidget* parent)
    : QWidget(parent),
      child_(child),
      delay_(delay),
      fade_(new QGraphicsOpacityEffect(this)),
      animation_(new QVariantAnimation(this)) {
    child_->setParent(this);
    // Copied so that the layout stretches or shrinks the wrapper as it would the child.
    setSizePolicy(child_->sizePolicy());
    fade_->setOpacity(0.0);
    setGraphicsEffect(fade_);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(int(kDuration.count()));
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setProgress(value.toReal()); });
    child_->installEventFilter(this);
    // Mirrors a child hidden on purpose. Shown before it has a parent, the
    // entrance would open as a window of its own for a moment and take the
    // activation from the real one; a layout shows it with its parent.
    if (child_->isHidden())
        setVisible(false);
    else if (parent)
        setVisible(true);
    place();
}

// Takes values outside 0 to 1 by clamping them. Reaching 1 is final for the fade: the effect is
// gone, and a lower value set later moves the child without making it transparent.
void StaggeredEntrance::setProgress(qreal progress) {
    progress_ = std::clamp(progress, 0.0, 1.0);
    if (settled()) {
        // A settled element draws as any other: no off-screen pass per paint.
        if (graphicsEffect()) setGraphicsEffect(nullptr);
        // setGraphicsEffect(nullptr) has deleted the effect, so the pointer must not be used
        // again.
        fade_ = nullptr;
    } else if (fade_) {
        fade_->setOpacity(progress_);
    }
    place();
}

void StaggeredEntrance::finish() {
    // Marks the entrance as played, so that a first show still to come does not schedule it.
    started_ = true;
    animation_->stop();
    // stop() leaves the animation at its current value, so the end state is set by hand.
    setProgress(1.0);
}

void StaggeredEntrance::fadeIn(QWidget* content, std::chrono::milliseconds duration) {
    // A widget holds one graphics effect, and setting another deletes the first; content that
    // already has one is left alone.
    if (content->graphicsEffect()) return;
    for (const StaggeredEntrance* element : content->findChildren<StaggeredEntrance*>())
        if (!element->settled()) return;
    auto* fade = new QGraphicsOpacityEffect(content);
    fade->setOpacity(0.0);
    content->setGraphicsEffect(fade);
    auto* animation = new QVariantAnimation(fade);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(int(duration.count()));
    QObject::connect(animation, &QVariantAnimation::valueChanged, fade,
                     [fade](const QVariant& value) { fade->setOpacity(value.toReal()); });
    QObject::connect(animation, &QVariantAnimation::finished, content,
                     [content] { content->setGraphicsEffect(nullptr); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void StaggeredEntrance::place() {
    // An element 60 high starts 6 lower, is 3 lower at progress 0.5 and stands in place at 1. The
    // size stays the full one throughout, so the child is not laid out again while it slides.
    const int offset = qRound((1.0 - progress_) * height() / 10.0);
    child_->setGeometry(0, offset, width(), height());
}

QSize StaggeredEntrance::sizeHint() const {
    return child_->sizeHint();
}

QSize StaggeredEntrance::minimumSizeHint() const {
    return child_->minimumSizeHint();
}

bool StaggeredEntrance::hasHeightForWidth() const {
    return child_->hasHeightForWidth();
}

int StaggeredEntrance::heightForWidth(int width) const {
    return child_->heightForWidth(width);
}

bool StaggeredEntrance::event(QEvent* event) {
    // The child's new size hint (a longer text) reaches the layout through
    // the entrance, which stands in its place there.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

bool StaggeredEntrance::eventFilter(QObject* watched, QEvent* event) {
    if (watched == child_) {
        switch (event->type()) {
            // The ToParent events tell of the child's own show and hide calls. Plain Show and Hide
            // also arrive when a whole page appears or disappears, which must not change the
            // wrapper's own state.
            case QEvent::ShowToParent:
                setVisible(true);
                break;
            case QEvent::HideToParent:
                setVisible(false);
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StaggeredEntrance::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void StaggeredEntrance::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows find started_ set, so returning to a page does not replay the entrance.
    if (std::exchange(started_, true)) return;
    // With animation_ as the timer's context, destroying the element during the delay cancels the
    // call.
    QTimer::singleShot(delay_, animation_, [animation = animation_] { animation->start(); });
}

void StaggeredEntrance::addTo(QBoxLayout* column, QWidget* child, std::chrono::milliseconds delay) {
    // Made without a parent; adding it to the column gives it one, and the layout then shows it.
    column->addWidget(new StaggeredEntrance(child, delay));
}
