#pragma once

#include <qcoro/qcorotask.h>

#include <QMap>
#include <chrono>

#include "shared/page_state_bases.h"

class AuthAppBar;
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
class WaitingPhoneField;

// Makes an account from a name, an e-mail, a password and a phone number, or
// from a Google account. It never navigates on success: once the new account
// is signed in, the router's guards take the user on to complete the profile.
// The phone field starts from the country the user's address on the network
// points to.
class SignUpPageState : public SignUpPageStateBase {
    Q_OBJECT
public:
    static constexpr int kCardWidth = 500;

    explicit SignUpPageState(QWidget* parent = nullptr);

    // Checks the form and starts the e-mail sign-up.
    void signUp();
    // Starts a Google sign-up; the form is not checked.
    void google();

    bool passwordHidden() const { return passwordHidden_; }
    bool waiting() const { return !latestDone_; }

    Form* form() const { return form_; }
    AuthAppBar* appBar() const { return appBar_; }
    QLineEdit* input(const QString& fieldName) const;
    PasswordField* passwordInput() const { return password_; }
    WaitingPhoneField* phoneField() const { return phone_; }
    BusyButton* signUpButton() const { return signUpButton_; }
    GoogleButton* googleButton() const { return google_; }

protected:
    void build() override;

private:
    void start(QCoro::Task<> operation);
    // Awaits the attempt's operation and reports how it ended.
    QCoro::Task<> afterSignUp(QCoro::Task<> operation, int attempt);
    void addField(FormField* field, const QString& labelKey, std::chrono::milliseconds delay);

    bool passwordHidden_ = true;
    int attempts_ = 0;
    bool latestDone_ = true;

    AuthAppBar* appBar_;
    AuthCard* card_;
    Form* form_;
    LanguageThemeRow* topRow_;
    QLabel* title_;
    QLabel* subtitle_;
    QLineEdit* firstName_;
    QLineEdit* lastName_;
    QLineEdit* email_;
    PasswordField* password_;
    PasswordField* rePassword_;
    // Each field's label under its translation key.
    QMap<QString, QLabel*> labels_;
    WaitingPhoneField* phone_;
    BusyButton* signUpButton_;
    DividerText* divider_;
    GoogleButton* google_;
    LegalLinks* legal_;
};

// The page of the sign-up route.
class SignUpPage : public SignUpPageState {
    Q_OBJECT
public:
    explicit SignUpPage(const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }

private:
    QString pageKey_;
};
