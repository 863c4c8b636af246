#pragma once

#include <qcoro/qcorotask.h>
#include <QWidget>

class Form;
class FormField;
class ModalBarrier;
class ProgressRing;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks the signed-in user to confirm the deletion of their account: with
// the password when the account has one, otherwise through the account's
// own provider (a fresh Google sign-in). The request only flags the profile;
// the user stays signed in. It lies over the whole window, above the pages
// and below the toasts; a click beside it closes it, also while the request
// runs, which then goes on without showing its outcome.
class DeleteAccountDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 500;

    // Opens the dialog over the window of the page; it deletes itself once closed.
    static DeleteAccountDialog* open(QWidget* page);

    // The signed-in account signs in with a password.
    static bool hasPassword();

    bool busy() const { return busy_; }
    // Null when the account has no password.
    FormField* passwordField() const { return passwordField_; }
    QLineEdit* passwordInput() const { return passwordInput_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* deleteButton() const { return delete_; }
    ModalBarrier* barrier() const { return barrier_; }
    QFrame* card() const { return card_; }

    // Checks the password, when there is one, and sends the request.
    void _confirmDelete();
    void dismiss();

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit DeleteAccountDialog(QWidget* parent);
    QCoro::Task<> request(QString password);
    void setBusy(bool busy);
    void layoutCard();
    void translate();
    void applyTheme();

    bool busy_ = false;
    bool closing_ = false;
    ModalBarrier* barrier_;
    QFrame* card_;
    QLabel* title_;
    QLabel* text_;
    Form* form_ = nullptr;
    FormField* passwordField_ = nullptr;
    QLineEdit* passwordInput_ = nullptr;
    QLabel* passwordLabel_ = nullptr;
    QPushButton* cancel_;
    QPushButton* delete_;
    ProgressRing* spinner_;
};
