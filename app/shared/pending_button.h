#pragma once

#include <QAbstractButton>
#include <QColor>
#include <functional>

#include "shared/pending_watch.h"

class ProgressRing;

// The frame the save and cancel buttons share: a full-width rounded button
// that runs its action on a tap and shows a spinner instead of its label
// while the work it was given is still pending. Disabling the widget
// (setEnabled) takes its action away and shows it greyed.
class PendingButton : public QAbstractButton {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    void setAction(Action action) { action_ = std::move(action); }
    // An empty label shows the translated default.
    void setLabel(const QString& label);
    // Shows the key's translation in place of the default, following the
    // interface language.
    void setLabelKey(const char* key);
    QString label() const { return label_; }
    // The text on the button now: the label or the translated default.
    QString shownLabel() const;

    // Shows the spinner until the pending result completes or fails. Takes
    // anything with a future() (engine::Completer and its kin); a later call
    // replaces the earlier result.
    template <class Pending>
    void setPending(const Pending& pending) {
        pending_->watch(pending);
    }
    void clearPending() { pending_->clear(); }
    bool waiting() const { return pending_->waiting(); }

    // Keeps the look but lets taps do nothing (a busy row of buttons).
    void setIgnoresTaps(bool ignore) { ignoresTaps_ = ignore; }
    bool ignoresTaps() const { return ignoresTaps_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    struct Look {
        QColor background;  // invalid: none
        QColor outline;
        QColor text;
    };

    PendingButton(const char* defaultLabelKey, QWidget* parent);
    virtual Look look() const = 0;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showWaiting(bool waiting);
    void onClicked();
    void placeSpinner();

    const char* defaultLabelKey_;
    QString label_;
    Action action_;
    PendingWatch* pending_;
    ProgressRing* spinner_;
    bool ignoresTaps_ = false;
};
