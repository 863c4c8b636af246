/*
 * Makes a centred icon label of fixed height and paints it through paint(), which can be called
 * again for another theme and uses the label's pixel ratio to stay sharp.
 */
#include "pages/auth/widgets/auth_icon.h"

#include <QLabel>

#include "services/resp.h"
#include "services/theme_colors.h"

QLabel* AuthIcon::make(AppIcons::Name name) {
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("authIcon"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedHeight(kSize);
    paint(icon, name, Resp::dark());
    return icon;
}

void AuthIcon::paint(QLabel* icon, AppIcons::Name name, bool dark) {
    icon->setPixmap(AppIcons::pixmap(name, ThemeColors::of(dark).primary, kSize, icon->devicePixelRatioF()));
}
