/*
 * Shows the title bar through an app overlay on an otherwise empty page and waits for the title's
 * fade to end.
 */
#include "tests/screens/title_bar_screen.h"

#include "shared/window/app_overlay.h"
#include "shared/window/title_bar.h"
#include "shared/window/title_bar_service.h"

ScreenEntry titleBarScreen() {
    return {QStringLiteral("title-bar"),
            [](ScreenFixture&) -> QWidget* {
                auto* page = new QWidget;
                page->setAutoFillBackground(true);
                TitleBarService::showTitleBar(new AppOverlay(page));
                return page;
            },
            [](QWidget* screen) {
                // The name has come in or gone out.
                const auto* bar = screen->findChild<TitleBar*>();
                // Exact comparison is meant: a fade rests at 0 or 1, and a value between, such as
                // 0.5, is still moving.
                return bar && (bar->titleOpacity() == 0.0 || bar->titleOpacity() == 1.0);
            }};
}
