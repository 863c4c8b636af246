#include "shared/rise_in.h"

#include <QGraphicsOpacityEffect>

RiseIn::RiseIn(QWidget* child, std::chrono::milliseconds delay, QWidget* parent)
    : QWidget(parent), child_(child), opacity_(new QGraphicsOpacityEffect(child)) {
    child_->setParent(this);
    setSizePolicy(child_->sizePolicy());
    child_->setGraphicsEffect(opacity_);
    // The wait is the first stretch of the run, at the start value.
    const qreal total = qreal(delay.count() + kDuration.count());
    entrance_.setDuration(int(total));
    entrance_.setStartValue(0.0);
    entrance_.setKeyValueAt(delay.count() / total, 0.0);
    entrance_.setEndValue(1.0);
    connect(&entrance_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { apply(value.toReal()); });
    apply(0);
}

void RiseIn::apply(qreal progress) {
    progress_ = progress;
    opacity_->setOpacity(progress);
    // Drawn straight once in: the effect would paint through a buffer for good.
    opacity_->setEnabled(progress < 1);
    child_->setGeometry(0, int((1 - progress) * height() / 5), width(), height());
}

QSize RiseIn::sizeHint() const {
    return child_->sizeHint();
}

QSize RiseIn::minimumSizeHint() const {
    return child_->minimumSizeHint();
}

bool RiseIn::hasHeightForWidth() const {
    return child_->hasHeightForWidth();
}

int RiseIn::heightForWidth(int width) const {
    return child_->heightForWidth(width);
}

bool RiseIn::event(QEvent* event) {
    // The child's wish for another size passes on to the layout around.
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::event(event);
}

void RiseIn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    apply(progress_);
}

void RiseIn::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (started_) return;
    started_ = true;
    entrance_.start();
}
