#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

#include "mixin/page_state_bases.h"
#include "shared/forms/validator.h"

class Form;
class FormField;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ProgressRing;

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
    QLineEdit* oldPasswordInput() const { return oldPassword_; }
    QLineEdit* passwordInput() const { return password_; }
    QLineEdit* confirmPasswordInput() const { return confirm_; }
    QPushButton* submitButton() const { return submit_; }
    QLabel* noPasswordTitle() const { return noPasswordTitle_; }

protected:
    void build() override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeAppBar();
    QWidget* passwordField(const QString& name, const char* labelKey, QLineEdit*& input,
                           QList<Validator> rules);
    QCoro::Task<> submit(QString oldPassword, QString password);
    void translate();
    void applyLook();

    bool busy_ = false;
    Form* form_;
    QLabel* title_ = nullptr;
    QToolButton* back_ = nullptr;
    QLabel* icon_ = nullptr;
    QWidget* oldPasswordBox_ = nullptr;
    QLabel* noPasswordTitle_ = nullptr;
    QLabel* noPasswordText_ = nullptr;
    QLineEdit* oldPassword_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* confirm_ = nullptr;
    QPushButton* submit_ = nullptr;
    ProgressRing* spinner_ = nullptr;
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
