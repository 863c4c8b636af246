/*
 * Draws a tool button whose glyph and overlaid logo share one number, share_: the animation drives
 * it through apply(), which sets the logo's opacity, while paintEvent() gives the glyph the rest.
 * A one-shot timer started by the press tells a long press from a click: if it runs out before the
 * release, the menu is asked for and the click is dropped.
 */
#include "printing/printer_icon_button.h"

#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>

#include "mixin/my_build_context.h"
#include "shared/loading_logo.h"
#include "utils/app_icons.h"

namespace {

constexpr int kPrinterGlyphSize = 24;
constexpr int kButtonSize = 40;

}  // namespace

PrinterIconButton::PrinterIconButton(QWidget* parent)
    : QToolButton(parent),
      logo_(new LoadingLogo(LoadingLogoType::gif, kLogoSize, kLogoSize, this)),
      logoOpacity_(new QGraphicsOpacityEffect(logo_)) {
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kButtonSize, kButtonSize);
    // The logo lies over the button and would otherwise take the presses meant for it.
    logo_->setAttribute(Qt::WA_TransparentForMouseEvents);
    logo_->setGraphicsEffect(logoOpacity_);
    fade_.setDuration(kFadeMs);
    connect(&fade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { apply(value.toDouble()); });
    longPress_.setSingleShot(true);
    longPress_.setInterval(kLongPressMs);
    connect(&longPress_, &QTimer::timeout, this, [this] {
        longPressed_ = true;
        setDown(false);
        emit menuRequested(pressedAt_);
    });
    apply(0.0);
}

// Fades from the share reached so far, so a change in mid-fade does not jump: work that ends at
// 0.4 fades from 0.4 to 0 over the full kFadeMs.
void PrinterIconButton::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    // A press still held must not open the menu once work has begun.
    longPress_.stop();
    setAttribute(Qt::WA_TransparentForMouseEvents, busy);
    fade_.stop();
    fade_.setStartValue(share_);
    fade_.setEndValue(busy ? 1.0 : 0.0);
    fade_.start();
}

void PrinterIconButton::apply(double share) {
    share_ = share;
    logoOpacity_->setOpacity(share);
    // At zero the logo is hidden outright rather than painted with no opacity.
    logo_->setVisible(share > 0.0);
    update();
}

void PrinterIconButton::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    // The glyph is drawn here rather than as the button's icon so it can fade.
    QPainter painter(this);
    painter.setOpacity(1.0 - share_);
    const QColor colour = isEnabled() ? palette().color(QPalette::ButtonText)
                                      : palette().color(QPalette::Disabled, QPalette::ButtonText);
    const QPixmap glyph =
        AppIcons::pixmap(AppIcons::Name::print, colour, kPrinterGlyphSize, devicePixelRatioF());
    painter.drawPixmap(QRect(QPoint((width() - kPrinterGlyphSize) / 2, (height() - kPrinterGlyphSize) / 2),
                             QSize(kPrinterGlyphSize, kPrinterGlyphSize)),
                       glyph);
}

void PrinterIconButton::resizeEvent(QResizeEvent* event) {
    QToolButton::resizeEvent(event);
    logo_->setGeometry((width() - kLogoSize) / 2, (height() - kLogoSize) / 2, kLogoSize, kLogoSize);
}

void PrinterIconButton::mousePressEvent(QMouseEvent* event) {
    // Cleared on a press too, as a long press whose release never arrived would swallow the next
    // click.
    longPressed_ = false;
    if (event->button() == Qt::LeftButton) {
        pressedAt_ = event->globalPosition().toPoint();
        longPress_.start();
    }
    QToolButton::mousePressEvent(event);
}

void PrinterIconButton::mouseReleaseEvent(QMouseEvent* event) {
    longPress_.stop();
    // A long press opened the menu: its release is no click.
    if (longPressed_) {
        longPressed_ = false;
        setDown(false);
        event->accept();
        return;
    }
    QToolButton::mouseReleaseEvent(event);
}

void PrinterIconButton::contextMenuEvent(QContextMenuEvent* event) {
    emit menuRequested(event->globalPos());
    event->accept();
}

void PrinterIconButton::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    // The glyph's colour is read while painting, so a new palette or enabled state needs a
    // repaint.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) update();
}
