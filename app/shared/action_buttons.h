#pragma once

#include <QWidget>

#include "shared/cancel_button.h"
#include "shared/pending_watch.h"
#include "shared/save_button.h"

// A save and a cancel button side by side, each half of the free width,
// 10 px apart. While the row is busy or its own pending result waits, taps
// on either button do nothing, whatever their own state.
class ActionButtons : public QWidget {
    Q_OBJECT
public:
    // Takes both buttons over; the padding surrounds the row.
    ActionButtons(SaveButton* save, CancelButton* cancel, const QMargins& padding = {},
                  QWidget* parent = nullptr);

    SaveButton* saveButton() const { return save_; }
    CancelButton* cancelButton() const { return cancel_; }

    void setBusy(bool busy);
    bool busy() const { return busy_; }

    template <class Pending>
    void setPending(const Pending& pending) {
        pending_->watch(pending);
    }
    bool waiting() const { return pending_->waiting(); }
    // Whether taps on the buttons are ignored now.
    bool blocked() const { return busy_ || waiting(); }

private:
    void applyBlock();

    SaveButton* save_;
    CancelButton* cancel_;
    PendingWatch* pending_;
    bool busy_ = false;
};
