#pragma once

#include <qcoro/qcorotask.h>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "engine/async/subscription.h"
#include "services/auth_service.h"

class OneLineLabel;

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

// The sign-in methods of the signed-in account, Google and e-mail, each
// with its link or unlink action. A method can be unlinked only while
// another is left. Linking e-mail means giving the account a password, on
// the change-password page. A link or unlink that fails says why in an
// error banner.
class LinkedAccounts : public QWidget {
    Q_OBJECT
public:
    // One row per method.
    struct Row {
        QLabel* badge = nullptr;
        QLabel* title = nullptr;
        OneLineLabel* subtitle = nullptr;
        QToolButton* changePassword = nullptr;
        QToolButton* unlink = nullptr;
        QPushButton* link = nullptr;
    };

    explicit LinkedAccounts(QWidget* parent = nullptr);
    ~LinkedAccounts() override;

    const Row& googleRow() const { return google_; }
    const Row& emailRow() const { return email_; }
    // A link or unlink is running.
    bool busy() const { return busy_; }

    void linkGoogle();
    void unlink(ProviderId provider);

signals:
    // After every change of the rows.
    void rebuilt();

protected:
    void changeEvent(QEvent* event) override;

private:
    Row makeRow(const QString& objectName, bool changePassword);
    void rebuild();
    void showRow(Row& row, const char* titleKey, bool linked, bool canUnlink, const QString& subtitle,
                 bool withChangePassword);
    void applyLook();
    QCoro::Task<> act(QCoro::Task<> action);

    std::optional<AuthService::Account> account_;
    bool busy_ = false;
    QLabel* heading_;
    QFrame* list_;
    Row google_;
    Row email_;
    engine::Subscription accountSubscription_;
};
