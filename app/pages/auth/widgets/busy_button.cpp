/*
 * Swaps a button's label for a spinner through a timed animation. setBusy() starts a run between 0
 * (label) and 1 (spinner), and each step reaches showShare(), which decides which of the two is
 * visible.
 */
#include "pages/auth/widgets/busy_button.h"

#include <QVariantAnimation>

#include "shared/progress_ring.h"

namespace {

constexpr int kSpinnerSize = 24;

}  // namespace

BusyButton::BusyButton(int fontSize, int height, QWidget* parent)
    : QPushButton(parent),
      spinner_(new ProgressRing(kSpinnerSize, this)),
      crossFade_(new QVariantAnimation(this)) {
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleSheet(
        QStringLiteral(
            "QPushButton { font-size: %1px; font-weight: 700; min-height: %2px; padding: 0px 12px; }")
            .arg(fontSize)
            .arg(height));
    spinner_->setObjectName(QStringLiteral("busySpinner"));
    spinner_->setColor(Qt::white);
    spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    spinner_->hide();
    crossFade_->setDuration(500);
    connect(crossFade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& share) { showShare(share.toReal()); });
}

void BusyButton::setLabel(const QString& label) {
    label_ = label;
    // While busy the new label is only stored; showShare() puts it on the button when the fade
    // goes back.
    if (!busy_) setText(label_);
}

void BusyButton::setBusy(bool busy) {
    // Without this check a repeated call would start the fade again.
    if (busy == busy_) return;
    busy_ = busy;
    crossFade_->stop();
    crossFade_->setStartValue(busy ? 0.0 : 1.0);
    crossFade_->setEndValue(busy ? 1.0 : 0.0);
    crossFade_->start();
}

// Over the 500 ms the change falls at about 250 ms; at exactly 0.5 the spinner already shows and
// the text is empty.
void BusyButton::showShare(qreal busyShare) {
    // The label leaves in the first half, the spinner comes in the second
    // (and the other way back), so the two never overlap.
    setText(busyShare < 0.5 ? label_ : QString());
    spinner_->setVisible(busyShare >= 0.5);
    placeSpinner();
}

void BusyButton::placeSpinner() {
    spinner_->setGeometry((width() - kSpinnerSize) / 2, (height() - kSpinnerSize) / 2, kSpinnerSize,
                          kSpinnerSize);
}

// The spinner is in no layout, so it must be centred again by hand at each new size.
void BusyButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    placeSpinner();
}
