/*
 * The arrow is drawn into a pixmap with the colour, direction and pixel ratio of the moment, so it
 * does not follow later changes by itself. paint therefore runs again from setIconColor and from
 * the change events. A click reads onBack_ when it happens, so the handler can be set at any time.
 */
#include "shared/back_button.h"

#include <QEvent>

#include "extensions/my_string.h"
#include "routing/leave_page.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

BackButton::BackButton(QWidget* parent) : BarIconButton(kSize, kIconSize, parent) {
    setObjectName(QStringLiteral("backButton"));
    setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("backButton"));
    connect(this, &QToolButton::clicked, this, [this] {
        if (onBack_)
            onBack_();
        else
            leavePage(this);
    });
    paint();
}

void BackButton::setIconColor(const QColor& color) {
    iconColor_ = color;
    paint();
}

// Prepares the icon and the texts only; drawing them on the screen is left to QToolButton.
void BackButton::paint() {
    const QPixmap arrow =
        AppIcons::pixmap(AppIcons::back, iconColor_.value_or(ThemeService::baseTheme().colors.onSurface),
                         kIconSize, devicePixelRatioF());
    // The arrow points left as drawn, and scaling x by -1 mirrors it for right-to-left text.
    setIcon(layoutDirection() == Qt::RightToLeft ? arrow.transformed(QTransform().scale(-1, 1)) : arrow);
    const QString text = MyString::tr(QStringLiteral("Back"));
    setToolTip(text);
    setAccessibleName(text);
}

void BackButton::changeEvent(QEvent* event) {
    BarIconButton::changeEvent(event);
    switch (event->type()) {
        case QEvent::LayoutDirectionChange:
        case QEvent::PaletteChange:
        case QEvent::LanguageChange:
            paint();
            break;
        default:
            break;
    }
}
