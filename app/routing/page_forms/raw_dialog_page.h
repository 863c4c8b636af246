#pragma once

#include <QColor>
#include <QPointer>
#include <QVariantAnimation>
#include <chrono>

#include "routing/page_forms/dialog_transition.h"
#include "routing/route_page.h"

class ModalBarrier;
class DialogSnapshotLayer;

// A page shown as a dialog: its content centred at the size it asks for,
// over a half-transparent black barrier that lets the page beneath show
// through. A click on the barrier, or Escape, closes it.
class RawDialogPage : public RoutePage {
public:
    RawDialogPage(RouterState state, ContentBuilder content, QString contentId = {})
        : RoutePage(std::move(state), std::move(content), std::move(contentId)) {}

    QColor barrierColor() const { return QColor(0, 0, 0, 128); }
    bool barrierDismissible() const { return true; }
    // "/" and the page's own segment: the last one of its route's path.
    QString barrierLabel() const;
    std::chrono::milliseconds transitionDuration() const { return std::chrono::milliseconds(200); }

    std::unique_ptr<PageRoute> createRoute(Navigator& navigator) const override;
};

// While it comes in or goes out, the dialog is painted as a picture of its
// content, moved and scaled: the content is laid out once, at its place,
// not at every step, and the live content shows once the dialog stands.
class RawDialogPageRoute : public PageRoute {
    Q_OBJECT
public:
    RawDialogPageRoute(Navigator& navigator, std::shared_ptr<const RawDialogPage> page);

    QWidget* view() override { return view_; }
    bool opaque() const override { return false; }
    void enter(bool animated) override;
    void leave(bool animated, std::function<void()> done) override;
    bool animating() const override { return animation_.state() == QAbstractAnimation::Running; }

    ModalBarrier* barrier() const { return barrier_; }
    // Where the content stands once the dialog is in, in the view's coordinates.
    QRect contentRect() const;
    // The animation value: 0 out of sight, 1 in place.
    double progress() const { return progress_; }

protected:
    void placeContent(QWidget* content) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutContent();
    void close();
    void run(double to, std::function<void()> done);
    void apply(double t);

    std::chrono::milliseconds duration_;
    QPointer<QWidget> view_;
    ModalBarrier* barrier_;
    DialogSnapshotLayer* snapshot_;
    QVariantAnimation animation_;
    double progress_ = 0.0;
    bool closing_ = false;
};
