/*
 * A line edit that switches between hidden and plain text, with an eye action whose icon is
 * painted by hand. A click on the eye and a call from code both go through setPasswordShown, which
 * flips the echo mode at once and lets an animation drive paintEye from one icon to the other. The
 * signal is emitted for the click alone.
 */
#include "pages/auth/widgets/password_field.h"

#include <QAction>
#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

#include "extensions/my_string.h"
#include "services/resp.h"
#include "services/theme_colors.h"
#include "utils/app_icons.h"

namespace {

constexpr int kEyeSize = 22;

}  // namespace

PasswordField::PasswordField(QWidget* parent)
    : QLineEdit(parent), eye_(new QAction(this)), crossFade_(new QVariantAnimation(this)) {
    setEchoMode(QLineEdit::Password);
    setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                        Qt::ImhNoAutoUppercase);
    eye_->setObjectName(QStringLiteral("passwordEye"));
    addAction(eye_, QLineEdit::TrailingPosition);
    connect(eye_, &QAction::triggered, this, [this] {
        setPasswordShown(!shown_);
        emit passwordShownChanged(shown_);
    });
    crossFade_->setDuration(500);
    connect(crossFade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& share) { paintEye(share.toReal()); });
    // Gives the eye its first icon and tooltip; the animation paints nothing until the first
    // switch.
    paintEye(0.0);
}

void PasswordField::setPasswordShown(bool shown) {
    if (shown == shown_) return;
    // Set before the animation starts, because paintEye takes the tooltip from shown_ while it
    // takes the icon mix from its argument.
    shown_ = shown;
    setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    // start() does nothing on a running animation, so a quick second switch has to stop the first
    // fade to run its own full time.
    crossFade_->stop();
    crossFade_->setStartValue(shown ? 0.0 : 1.0);
    crossFade_->setEndValue(shown ? 1.0 : 0.0);
    crossFade_->start();
}

void PasswordField::setEyeVisible(bool visible) {
    eye_->setVisible(visible);
    // Hides the text along with the button that could hide it again. passwordShownChanged is not
    // emitted here.
    if (!visible) setPasswordShown(false);
}

void PasswordField::paintEye(qreal shownShare) {
    // Hidden text offers the open eye (show it), shown text the crossed one.
    const QColor color = ThemeColors::of(Resp::dark()).hint;
    const qreal ratio = devicePixelRatioF();
    // Allocated in device pixels: at a ratio of 2 the pixmap is 44 by 44 and still draws as 22 by
    // 22.
    QPixmap eye(QSize(kEyeSize, kEyeSize) * ratio);
    eye.setDevicePixelRatio(ratio);
    eye.fill(Qt::transparent);
    QPainter painter(&eye);
    // The two opacities add up to 1: at a share of 0.25 the open eye is drawn at 0.75 and the
    // crossed one at 0.25.
    painter.setOpacity(1.0 - shownShare);
    painter.drawPixmap(0, 0, AppIcons::pixmap(AppIcons::Name::visibility, color, kEyeSize, ratio));
    painter.setOpacity(shownShare);
    painter.drawPixmap(0, 0, AppIcons::pixmap(AppIcons::Name::visibilityOff, color, kEyeSize, ratio));
    painter.end();
    eye_->setIcon(QIcon(eye));
    eye_->setToolTip(
        MyString::tr(shown_ ? QStringLiteral("Hide password") : QStringLiteral("Show password")));
}

void PasswordField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // The icon has the hint colour painted into it and the tooltip is already translated, so
    // neither follows such a change by itself.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange)
        paintEye(shown_ ? 1.0 : 0.0);
}
