#include "pages/auth/sign_in_page.h"

#include "engine/async/detach.h"
#include "services/splash_screen_service.h"

void SignInPage::showEvent(QShowEvent* event) {
    PlaceholderPage::showEvent(event);
    if (std::exchange(firstFrameDone_, true)) return;
    engine::detach(SplashScreenService::init(this));
}
