#pragma once

#include <QString>
#include <QWidget>
#include <algorithm>

#include "models/role.h"

class QFrame;
class QLabel;
class QPushButton;
class QrCodeView;

// Opens the invitation link's sheet over the app that holds the context.
// Throws std::runtime_error when the link does not fit in a QR code.
void showInviteQrShare(QWidget* context, const QString& link, Role role);

// The content of the invitation link's sheet: "Invite Link: (Role)", the
// link's QR code with the app's logo in a card-coloured frame, and "Share the
// link", which opens the share dialog with the link.
class InviteQrSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxBoxSide = 360;
    // Space between the frame's edge and the code.
    static constexpr int kCodeInset = 50;

    // Throws std::runtime_error when the link does not fit in a QR code.
    InviteQrSheet(const QString& link, Role role, QWidget* parent = nullptr);

    const QString& link() const { return link_; }
    Role role() const { return role_; }
    QLabel* title() const { return title_; }
    QFrame* codeFrame() const { return frame_; }
    QrCodeView* code() const { return code_; }
    QPushButton* shareButton() const { return share_; }

    // The side of the QR box in a sheet of that width: the width, 360 at most.
    static int boxSide(int width) { return std::min(width, kMaxBoxSide); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void share();
    void applyTheme();

    QString link_;
    Role role_;
    QLabel* emoji_ = nullptr;
    QLabel* title_ = nullptr;
    QFrame* frame_ = nullptr;
    QrCodeView* code_ = nullptr;
    QPushButton* share_ = nullptr;
};
