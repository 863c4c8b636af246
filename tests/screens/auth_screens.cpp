#include "tests/screens/auth_screens.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "interceptors/web_service_settings.h"
#include "pages/auth/forgot_password_page.h"
#include "pages/auth/reset_password_page.h"
#include "pages/auth/sign_in_page.h"
#include "pages/auth/sign_up_page.h"
#include "pages/auth/widgets/staggered_entrance.h"
#include "services/auth_service.h"
#include "shared/phone_field/waiting_phone_field.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "tests/screens/screen_fixture.h"

namespace {

// Every element of the card stands in its place.
bool authCardSettled(QWidget* screen) {
    for (const StaggeredEntrance* element : screen->findChildren<StaggeredEntrance*>())
        if (element->isVisibleTo(screen) && !element->settled()) return false;
    return true;
}

// No render asks a web service for the user's country: the phone field
// keeps Algeria.
void authScreensOffline() {
    WebServiceSettings::setValues(QMap<QString, QString>{
        {QStringLiteral("services/ipGeolocation"), QStringLiteral("http://127.0.0.1:9")}});
}

// The page with the toast layer the app lays over its pages, so the toast
// that ends its work shows too.
QWidget* withToasts(QWidget* page) {
    auto* screen = new QWidget;
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    new ToastHost(screen);
    return screen;
}

RouterState resetState() {
    RouterState state;
    state.pageKey = state.name = QStringLiteral("Reset Password");
    state.fullPath = QStringLiteral("/signIn/resetPassword");
    state.uri = QUrl(QStringLiteral("/signIn/resetPassword?oobCode=screen"));
    return state;
}

}  // namespace

ScreenEntry signInScreen() {
    return {QStringLiteral("sign-in"),
            [](ScreenFixture& fixture) -> QWidget* {
                auto* page = new SignInPage(QStringLiteral("SignIn"));
                fixture.signOutUntilGone(page);
                return page;
            },
            authCardSettled,
            std::chrono::seconds(5),
            {{QStringLiteral("signed-in"),
              [](ScreenFixture&) -> QWidget* {
                  // The owner is signed in again once the form's render has gone.
                  (void)QTest::qWaitFor([] { return AuthService::isCurrentUserCache(); }, 5000);
                  return new SignInPage(QStringLiteral("SignIn"));
              },
              [](QWidget* screen) {
                  auto* page = static_cast<SignInPage*>(screen);
                  return page->signedInContent()->isVisible();
              }}}};
}

ScreenEntry signUpScreen() {
    return {QStringLiteral("sign-up"),
            [](ScreenFixture&) -> QWidget* {
                authScreensOffline();
                return new SignUpPage(QStringLiteral("SignUp"));
            },
            [](QWidget* screen) {
                return authCardSettled(screen) && !static_cast<SignUpPage*>(screen)->phoneField()->pending();
            }};
}

ScreenEntry forgotPasswordScreen() {
    return {
        QStringLiteral("forgot-password"),
        [](ScreenFixture&) -> QWidget* { return new ForgotPasswordPage(QStringLiteral("Forgot Password")); },
        authCardSettled,
        std::chrono::seconds(12),
        {{QStringLiteral("sent"),
          [](ScreenFixture& fixture) -> QWidget* {
              // The owner's own address: the mail goes to the back end's outbox.
              auto* page = new ForgotPasswordPage(QStringLiteral("Forgot Password"));
              page->emailInput()->setText(fixture.ownerEmail());
              QObject::connect(
                  page, &PageState::built, page, [page] { page->run(page->_submit()); },
                  Qt::SingleShotConnection);
              return withToasts(page);
          },
          [](QWidget* screen) {
              // Once its toast has gone again, so nothing covers the card.
              auto* page = screen->findChild<ForgotPasswordPage*>();
              return page && page->sent() && authCardSettled(screen) &&
                     screen->findChildren<ToastCard*>().isEmpty();
          }}}};
}

ScreenEntry resetPasswordScreen() {
    return {QStringLiteral("reset-password"),
            [](ScreenFixture&) -> QWidget* {
                return new ResetPasswordPage(resetState(), QStringLiteral("Reset"));
            },
            authCardSettled};
}
