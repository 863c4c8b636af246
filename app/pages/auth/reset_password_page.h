#pragma once

#include <qcoro/qcorotask.h>

#include "routing/router_state.h"
#include "shared/page_state_bases.h"

class AuthAppBar;
class AuthCard;
class BusyButton;
class Form;
class LanguageThemeRow;
class PasswordField;
class QLabel;

// Sets a new password with the one-time code of the password-reset mail's
// link (the route's query parameter "oobCode"). After a reset the user signs
// in with the new password on the sign-in page.
class ResetPasswordPageState : public ResetPasswordPageStateBase, public RoutedContent {
    Q_OBJECT
public:
    static constexpr int kCardWidth = 400;
    static constexpr int kShortest = 6;

    explicit ResetPasswordPageState(RouterState state, QWidget* parent = nullptr);

    // The code of the link; empty when the route has none.
    QString oobCode() const;
    // Checks the form and sets the new password.
    QCoro::Task<> _submit();

    bool busy() const { return busy_; }
    void didUpdateRouterState(const RouterState& state) override { state_ = state; }

    Form* form() const { return form_; }
    AuthAppBar* appBar() const { return appBar_; }
    PasswordField* passwordInput() const { return password_; }
    PasswordField* confirmInput() const { return confirm_; }
    BusyButton* resetButton() const { return resetButton_; }

protected:
    void build() override;

private:
    RouterState state_;
    bool busy_ = false;

    AuthAppBar* appBar_;
    AuthCard* card_;
    Form* form_;
    LanguageThemeRow* topRow_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* subtitle_;
    PasswordField* password_;
    PasswordField* confirm_;
    QLabel* passwordLabel_;
    QLabel* confirmLabel_;
    BusyButton* resetButton_;
};

// The page of the reset-password route.
class ResetPasswordPage : public ResetPasswordPageState {
    Q_OBJECT
public:
    ResetPasswordPage(const RouterState& state, const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }

private:
    QString pageKey_;
};
