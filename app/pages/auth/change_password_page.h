#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

#include "shared/forms/validator.h"
#include "shared/page_state_bases.h"

class AuthAppBar;
class AuthCard;
class BusyButton;
class Form;
class FormField;
class PasswordField;
class QLabel;

// Changes the password of the signed-in account, or gives one to an account
// that signs in with Google only, so it can also sign in by e-mail. Either
// way the account is signed out after, and signs in again with the new one.
class ChangePasswordPageState : public ChangePasswordPageStateBase {
    Q_OBJECT
public:
    static constexpr int kCardMaxWidth = 400;
    static constexpr int kMinPasswordLength = 6;

    explicit ChangePasswordPageState(QWidget* parent = nullptr);
    ~ChangePasswordPageState() override;

    // The account has a password: the current one is asked for.
    bool changeMode() const;
    bool busy() const { return busy_; }

    void _submit();

    Form* form() const { return form_; }
    FormField* field(const QString& name) const;
    PasswordField* oldPasswordInput() const { return oldPassword_; }
    PasswordField* passwordInput() const { return password_; }
    PasswordField* confirmPasswordInput() const { return confirm_; }
    BusyButton* submitButton() const { return submit_; }
    QLabel* noPasswordTitle() const { return noPasswordTitle_; }

protected:
    void build() override;
    void changeEvent(QEvent* event) override;

private:
    FormField* passwordField(const QString& name, const char* labelKey, PasswordField*& input,
                             QList<Validator> rules);
    QCoro::Task<> submit(QString oldPassword, QString password);
    void translate();
    void applyLook();

    bool busy_ = false;
    Form* form_;
    AuthAppBar* appBar_ = nullptr;
    AuthCard* card_ = nullptr;
    QLabel* icon_ = nullptr;
    FormField* oldPasswordField_ = nullptr;
    QWidget* noPasswordBox_ = nullptr;
    QLabel* noPasswordTitle_ = nullptr;
    QLabel* noPasswordText_ = nullptr;
    PasswordField* oldPassword_ = nullptr;
    PasswordField* password_ = nullptr;
    PasswordField* confirm_ = nullptr;
    BusyButton* submit_ = nullptr;
    QList<std::pair<QLabel*, const char*>> labels_;
};

// The page of the change-password route.
class ChangePasswordPage : public ChangePasswordPageState {
    Q_OBJECT
public:
    explicit ChangePasswordPage(const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }

private:
    QString pageKey_;
};
