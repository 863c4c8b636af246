#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "models/role.h"
#include "models/store.h"
#include "models/user.h"

class QFrame;
class QLabel;
class QPushButton;

// The sheet that changes a person's role, rising from the bottom of the
// window over a dimmed barrier: "Change Role", one row per role that may be
// given (carrier to admin; owner and client never), the person's role marked,
// and a last row that removes the member or revokes the invitation. It lies
// under the toasts, so the removal's confirmation stays within reach. A click
// on the barrier or Escape closes it; it deletes itself once closed.
class RolePickerSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 640;

    RolePickerSheet(const User& user, const Store& store, QWidget* context);

    // The roles offered, in the order of their rows.
    static const QList<Role>& offeredRoles();

    // Covers the window of the context (under its toast layer) and takes the focus.
    void openOver(QWidget* context);
    void dismiss();

    const User& user() const { return user_; }
    QLabel* title() const { return title_; }
    const QList<QPushButton*>& roleRows() const { return roleRows_; }
    QPushButton* removalRow() const { return removalRow_; }
    QFrame* body() const { return body_; }

    // Closes the sheet and asks the roles service for the role; a toast tells
    // how it ended.
    void choose(Role role);
    // Asks to confirm the removal; the sheet stays open underneath.
    void askRemoval();

    static QCoro::Task<> changeRole(QPointer<QWidget> context, User user, Role role);

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPushButton* makeRow(const QString& name);
    void placeBody();
    void applyLook();

    User user_;
    Store store_;
    bool pending_;
    QPointer<QWidget> window_;
    QFrame* body_;
    QLabel* title_;
    QList<QPushButton*> roleRows_;
    QPushButton* removalRow_;
    bool closing_ = false;
};
