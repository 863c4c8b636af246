#pragma once

#include <qcoro/qcorotask.h>

#include "shared/page_state_bases.h"

class AuthCard;
class BusyButton;
class DividerText;
class Form;
class FormField;
class GoogleButton;
class LanguageThemeRow;
class LegalLinks;
class PasswordField;
class QLabel;
class QLineEdit;
class QPushButton;

// The first page a signed-out user meets: e-mail and password, or a Google
// account, on a centred card, with the ways to sign up, to recover a
// password, to change the language or the theme, and the legal pages. A
// sign-in never navigates from here: the router's guards take the new user
// on. While the sign-in client still holds an account, the card asks to sign
// out first instead.
class SignInPageState : public SignInPageStateBase {
    Q_OBJECT
public:
    static constexpr int kCardWidth = 450;

    explicit SignInPageState(QWidget* parent = nullptr);

    // Checks the form and starts the e-mail sign-in.
    void signIn();
    // Starts the Google sign-in; the form is not checked.
    void google();
    void switchVisibility();

    bool passwordVisible() const { return passwordVisible_; }
    // A sign-in started here is still running.
    bool waiting() const { return !latestDone_; }

    Form* form() const { return form_; }
    QLineEdit* emailInput() const { return email_; }
    PasswordField* passwordInput() const { return password_; }
    BusyButton* signInButton() const { return signInButton_; }
    QPushButton* forgotPasswordButton() const { return forgot_; }
    QPushButton* signUpButton() const { return signUp_; }
    GoogleButton* googleButton() const { return google_; }
    QPushButton* signOutButton() const { return signOut_; }
    QWidget* formContent() const { return formContent_; }
    QWidget* signedInContent() const { return signedInContent_; }
    LanguageThemeRow* languageThemeRow() const { return topRow_; }

protected:
    void firstFrame() override;
    void build() override;

private:
    void start(QCoro::Task<> operation);
    // Awaits the attempt's operation and reports how it ended.
    QCoro::Task<> afterSignIn(QCoro::Task<> operation, int attempt);
    QWidget* makeForm();
    QWidget* makeSignedIn();

    bool passwordVisible_ = false;
    // Attempts started; the latest one decides what the button shows.
    int attempts_ = 0;
    bool latestDone_ = true;
    bool showingForm_ = true;

    AuthCard* card_;
    Form* form_;
    QWidget* formContent_;
    QWidget* signedInContent_;
    LanguageThemeRow* topRow_;
    QLabel* title_;
    QLabel* subtitle_;
    QLineEdit* email_;
    PasswordField* password_;
    FormField* emailField_;
    FormField* passwordField_;
    QLabel* emailLabel_;
    QLabel* passwordLabel_;
    QPushButton* forgot_;
    BusyButton* signInButton_;
    QPushButton* signUp_;
    QLabel* signUpText_;
    DividerText* divider_;
    GoogleButton* google_;
    LegalLinks* legal_;
    QLabel* signedInTitle_;
    QLabel* signedInText_;
    QPushButton* signOut_;
};

// The page of the sign-in route.
class SignInPage : public SignInPageState {
    Q_OBJECT
public:
    explicit SignInPage(const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }

private:
    QString pageKey_;
};
