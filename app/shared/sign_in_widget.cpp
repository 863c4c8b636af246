/*
 * Draws a text button by hand and takes its size from the translated label plus padding. A click
 * navigates to the profile page, and a language change fetches the label again.
 */
#include "shared/sign_in_widget.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "extensions/my_string.h"
#include "routing/page_name.h"
#include "widgets/theme_service.h"

namespace {
constexpr qreal kSignInRadius = 20;
constexpr int kSignInPaddingX = 16;
constexpr int kSignInPaddingY = 8;
constexpr int kSignInMinHeight = 40;
}  // namespace

SignInWidget::SignInWidget(QWidget* parent) : QAbstractButton(parent) {
    setText(MyString::tr("SignIn"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [] { PageName(PageName::profile).goNamed(); });
}

QSize SignInWidget::sizeHint() const {
    const QSize label = fontMetrics().size(Qt::TextSingleLine, text());
    // A label of 50 x 17 gives 82 x 40: 17 + 16 is only 33, so the minimum height applies, and the
    // radius of 20 then makes the ends half circles.
    return {label.width() + 2 * kSignInPaddingX,
            std::max(kSignInMinHeight, label.height() + 2 * kSignInPaddingY)};
}

void SignInWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kSignInRadius, kSignInRadius);
    // White in both themes: it stands on the drawer header's primary colour.
    painter.fillPath(shape, Qt::white);
    const QColor text = ThemeService::baseTheme().colors.primary;
    // The pressed tint is the text colour at alpha 30, laid over the white before the text is
    // drawn so that the text keeps its full colour.
    if (isDown()) painter.fillPath(shape, QColor(text.red(), text.green(), text.blue(), 30));
    painter.setPen(text);
    painter.drawText(rect(), Qt::AlignCenter, this->text());
}

void SignInWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        setText(MyString::tr("SignIn"));
        // The new label may have another width, and under the Fixed policy the layout takes the
        // size from sizeHint.
        updateGeometry();
    }
    QAbstractButton::changeEvent(event);
}
