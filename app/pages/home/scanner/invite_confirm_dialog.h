#pragma once

#include <qcoro/qcorotask.h>
#include <optional>

#include "engine/async/completer.h"
#include "shared/overlay_dialog.h"

class DialogActions;
class IconTextButton;
class QLabel;

// Asks before a scanned invitation is accepted: Accept answers true,
// Cancel false; a click beside it, Escape or the window going answer false.
class InviteConfirmDialog : public OverlayDialog {
    Q_OBJECT
public:
    // storeCount: how many stores the invitation names.
    static InviteConfirmDialog* open(QWidget* page, int storeCount);

    QCoro::Task<bool> answer() const { return answer_.future(); }
    void close(bool accepted);

    QLabel* title() const { return title_; }
    QLabel* message() const { return message_; }
    IconTextButton* acceptButton() const { return accept_; }
    IconTextButton* cancelButton() const { return cancel_; }

protected:
    void changeEvent(QEvent* event) override;
    void dismiss() override { close(false); }

private:
    InviteConfirmDialog(int storeCount, QWidget* page);
    void translate();

    int storeCount_;
    engine::Completer<bool> answer_;
    bool closing_ = false;
    QLabel* title_;
    QLabel* message_;
    DialogActions* actions_;
    IconTextButton* cancel_;
    IconTextButton* accept_;
};
