#pragma once

#include <QMenu>

#include "models/client.h"

// A client row's menu: "History" (the client's done requests on the request
// board), "Share" (the client's share sheet), "Copy Phone Number" and "Copy
// Name", each with its emoji.
class ClientRowMenu : public QMenu {
    Q_OBJECT
public:
    ClientRowMenu(Client client, QWidget* parent);

    // Opens a menu of the client at the pointer's position; it deletes itself once closed.
    static ClientRowMenu* popUp(const Client& client, const QPoint& globalPos, QWidget* parent);

    QAction* historyAction() const { return history_; }
    QAction* shareAction() const { return share_; }
    QAction* copyPhoneAction() const { return copyPhone_; }
    QAction* copyNameAction() const { return copyName_; }

private:
    void openHistory();
    void copy(const QString& text);

    Client client_;
    QAction* history_;
    QAction* share_;
    QAction* copyPhone_;
    QAction* copyName_;
};
