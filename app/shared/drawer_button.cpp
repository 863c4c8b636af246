/*
 * Draws the drawer icon in the theme's primary colour and hands a press to MyDrawer::slideIn()
 * with the page; the guarded pointer turns null when the page is deleted, and a press then does
 * nothing.
 */
#include "shared/drawer_button.h"

#include <QEvent>

#include "shared/drawer/my_drawer.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

DrawerButton::DrawerButton(QWidget* page, QWidget* parent)
    : BarIconButton(kSize, kIconSize, parent), page_(page) {
    setObjectName(QStringLiteral("drawerButton"));
    connect(this, &QToolButton::clicked, this, [this] {
        if (page_) MyDrawer::slideIn(page_);
    });
    paint();
}

void DrawerButton::paint() {
    setIcon(AppIcons::icon(AppIcons::drawer, ThemeService::baseTheme().colors.primary, kIconSize));
}

void DrawerButton::changeEvent(QEvent* event) {
    BarIconButton::changeEvent(event);
    // The colour is chosen when the icon is made, so a new palette needs a new icon.
    if (event->type() == QEvent::PaletteChange) paint();
}
