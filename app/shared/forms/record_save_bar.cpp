/*
 * Draws a save button that shrinks into a spinner circle while the bar is busy. setBusy starts an
 * animation whose value, shrink_, runs between 0 and 1; each step stores it, then placeButton
 * derives the geometry and applyLook the text and style from it. Resizes and changes of language,
 * palette or direction rerun whichever of the two they affect. The owner must call setBusy itself,
 * since a press only emits saveRequested.
 */
#include "shared/forms/record_save_bar.h"

#include <QEvent>
#include <QPushButton>

#include "extensions/my_string.h"
#include "shared/progress_ring.h"
#include "widgets/theme_service.h"

// The ring is a child of the button, so button_ must stay declared before spinner_ in the class.
RecordSaveBar::RecordSaveBar(QWidget* parent)
    : QWidget(parent), button_(new QPushButton(this)), spinner_(new ProgressRing(28, button_)) {
    setObjectName(QStringLiteral("recordSaveBar"));
    setFixedHeight(kHeight);
    button_->setObjectName(QStringLiteral("recordSaveButton"));
    button_->setCursor(Qt::PointingHandCursor);
    spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    spinner_->hide();
    connect(button_, &QPushButton::clicked, this, [this] {
        // The button stays enabled during a save, so this check is what drops further presses.
        if (!busy_) emit saveRequested();
    });
    animation_.setDuration(kShrinkMs);
    animation_.setEasingCurve(QEasingCurve::OutCirc);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shrink_ = value.toReal();
        placeButton();
        applyLook();
    });
    applyLook();
}

void RecordSaveBar::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    spinner_->setVisible(busy);
    animation_.stop();
    // Starting from the current value lets a save that ends mid-shrink, say at 0.4, grow back from
    // there without a jump.
    animation_.setStartValue(shrink_);
    animation_.setEndValue(busy ? 1.0 : 0.0);
    animation_.start();
    applyLook();
}

void RecordSaveBar::setBottomInset(int inset) {
    if (height() != kHeight + inset) setFixedHeight(kHeight + inset);
}

void RecordSaveBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeButton();
}

void RecordSaveBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::LanguageChange || type == QEvent::PaletteChange) applyLook();
    if (type == QEvent::LayoutDirectionChange) placeButton();
}

void RecordSaveBar::placeButton() {
    const int full = std::max(kButtonHeight, width() - 2 * kSideInset);
    // In a bar 400 wide, full is 370: halfway the button is 215 wide at x 170 left to right, and
    // at the end 60 wide at x 325.
    const int shown = qRound(full + (kButtonHeight - full) * shrink_);
    // The shrinking button keeps to the end side of the bar.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int x = rtl ? kSideInset : width() - kSideInset - shown;
    button_->setGeometry(x, kTopInset, shown, kButtonHeight);
    spinner_->move((shown - spinner_->width()) / 2, (kButtonHeight - spinner_->height()) / 2);
}

void RecordSaveBar::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    button_->setText(shrink_ > 0.5 ? QString() : MyString::tr(QStringLiteral("Save")));
    spinner_->setColor(theme.colors.onPrimary);
    // The radius goes from 10 to 30, half of kButtonHeight, which makes the final square a circle.
    const int radius = qRound(10 + 20 * shrink_);
    const QString style =
        QStringLiteral(
            "QPushButton#recordSaveButton { background: %1; color: %2; border: none;"
            " border-radius: %3px; font-size: 20px; font-weight: bold; }"
            " QPushButton#recordSaveButton:hover { background: %4; }"
            // Off looks off: no primary colour to press.
            " QPushButton#recordSaveButton:disabled { background: %5; color: %6; }")
            .arg(theme.colors.primary.name(), theme.colors.onPrimary.name())
            .arg(radius)
            .arg(theme.colors.primaryDark.name(), theme.colors.border.name(), theme.colors.onSurface.name());
    // This runs at every animation step, and setting a style sheet makes Qt restyle the button, so
    // an unchanged one is skipped.
    if (button_->styleSheet() != style) button_->setStyleSheet(style);
}
