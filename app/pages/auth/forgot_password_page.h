#pragma once

#include <qcoro/qcorotask.h>

#include "shared/page_state_bases.h"

class AuthAppBar;
class AuthCard;
class BusyButton;
class Form;
class LanguageThemeRow;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the e-mail of an account and has the back end send it the
// password-reset mail, whose link opens the reset page; then offers to open
// the user's mail program. An address that no profile holds is refused here,
// before anything is sent.
class ForgotPasswordPageState : public ForgotPasswordPageStateBase {
    Q_OBJECT
public:
    static constexpr int kCardWidth = 400;

    explicit ForgotPasswordPageState(QWidget* parent = nullptr);

    // Checks the form and requests the reset mail.
    QCoro::Task<> _submit();
    void _openEmailApp();

    bool sent() const { return sent_; }
    bool busy() const { return busy_; }

    Form* form() const { return form_; }
    AuthAppBar* appBar() const { return appBar_; }
    QLineEdit* emailInput() const { return email_; }
    BusyButton* sendButton() const { return sendButton_; }
    QPushButton* openEmailButton() const { return openEmail_; }
    QPushButton* backToSignInButton() const { return backToSignIn_; }
    QLabel* title() const { return title_; }

protected:
    void build() override;

private:
    bool sent_ = false;
    bool busy_ = false;

    AuthAppBar* appBar_;
    AuthCard* card_;
    Form* form_;
    LanguageThemeRow* topRow_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* subtitle_;
    QLineEdit* email_;
    QWidget* emailField_;
    QLabel* emailLabel_;
    BusyButton* sendButton_;
    QPushButton* openEmail_;
    QPushButton* backToSignIn_;
};

// The page of the forgotten-password route.
class ForgotPasswordPage : public ForgotPasswordPageState {
    Q_OBJECT
public:
    explicit ForgotPasswordPage(const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }

private:
    QString pageKey_;
};
