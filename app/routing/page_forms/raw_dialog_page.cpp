/*
 * Shows a page as a dialog over a barrier and moves it in and out as a picture. When animated,
 * enter and leave both go through run, which grabs the content, hides it and animates towards 1 or
 * 0; apply turns each value into the barrier's opacity and the picture's transform. At the end the
 * live content returns only if the dialog is in place. Escape and a click on the barrier both end
 * in close, which merely requests closing; the way out starts when leave is called.
 */
#include "routing/page_forms/raw_dialog_page.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "routing/navigator.h"
#include "routing/page_forms/modal_barrier.h"

// Paints the dialog's picture where the transition puts it.
class DialogSnapshotLayer : public QWidget {
public:
    explicit DialogSnapshotLayer(QWidget* parent) : QWidget(parent) {
        // The layer covers the whole view, so without this it would keep clicks from the barrier
        // during a transition.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setPicture(QPixmap picture, const QRect& place) {
        picture_ = std::move(picture);
        place_ = place;
        update();
    }
    void setTransform(const QTransform& transform) {
        transform_ = transform;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (picture_.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The layer has the same area as the view, so the transform and the picture's place can
        // both use the view's coordinates.
        painter.setTransform(transform_);
        painter.drawPixmap(place_.topLeft(), picture_);
    }

private:
    QPixmap picture_;
    QRect place_;
    QTransform transform_;
};

QString RawDialogPage::barrierLabel() const {
    return ModalBarrier::labelFor(state());
}

std::unique_ptr<PageRoute> RawDialogPage::createRoute(Navigator& navigator) const {
    // The route gets its own shared copy of the page and does not depend on how long this object
    // lives.
    return std::make_unique<RawDialogPageRoute>(navigator, std::make_shared<RawDialogPage>(*this));
}

RawDialogPageRoute::RawDialogPageRoute(Navigator& navigator, std::shared_ptr<const RawDialogPage> page)
    : PageRoute(navigator, page), duration_(page->transitionDuration()), view_(new QWidget(&navigator)) {
    view_->setObjectName(QStringLiteral("page:") + page->key());
    // Takes the keyboard from the page beneath, so that Escape reaches it.
    view_->setFocusPolicy(Qt::StrongFocus);
    view_->installEventFilter(this);
    barrier_ =
        new ModalBarrier(page->barrierColor(), page->barrierDismissible(), page->barrierLabel(), view_);
    connect(barrier_, &ModalBarrier::dismissed, this, &RawDialogPageRoute::close);
    snapshot_ = new DialogSnapshotLayer(view_);
    snapshot_->hide();
    // Comes after the barrier and the picture layer are made, because placeContent raises the one
    // and lays out both. The barrier, created first, stays beneath the content.
    placeContent(buildContent());
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { apply(value.toDouble()); });
}

void RawDialogPageRoute::placeContent(QWidget* content) {
    if (!content) return;
    content->setParent(view_);
    content->installEventFilter(this);
    content->setVisible(!animating());
    // Newly parented content lands on top of its siblings, so the picture layer is lifted above it
    // again.
    snapshot_->raise();
    layoutContent();
}

QRect RawDialogPageRoute::contentRect() const {
    QWidget* content = this->content();
    if (!content || !view_) return {};
    const QSize area = view_->size();
    QSize size = content->sizeHint().isValid() ? content->sizeHint() : area;
    // The view's area is applied last and wins even over the content's minimum size. In an 800 by
    // 600 view, a hint of 1000 by 300 becomes 800 by 300, placed at (0, 150).
    size = size.expandedTo(content->minimumSize()).boundedTo(content->maximumSize()).boundedTo(area);
    // Asked only now, because the height depends on the final width.
    if (content->hasHeightForWidth())
        size.setHeight(std::min(content->heightForWidth(size.width()), area.height()));
    return QRect(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
}

void RawDialogPageRoute::layoutContent() {
    barrier_->setGeometry(view_->rect());
    snapshot_->setGeometry(view_->rect());
    if (QWidget* content = this->content()) content->setGeometry(contentRect());
}

bool RawDialogPageRoute::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::Resize) layoutContent();
    // A layout request means the content's wishes may have changed, so it is measured and centred
    // anew.
    if (watched == content() && event->type() == QEvent::LayoutRequest) layoutContent();
    // Escape reaches the view from the dialog's controls that leave it to their parents.
    if (watched == view_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        // Returning true stops the key here; otherwise it would travel on to the view's parents.
        return true;
    }
    return PageRoute::eventFilter(watched, event);
}

void RawDialogPageRoute::close() {
    // A dialog already on its way out is not asked to close again.
    if (!closing_) requestClose();
}

void RawDialogPageRoute::enter(bool animated) {
    layoutContent();
    view_->setFocus(Qt::OtherFocusReason);
    if (!animated) {
        apply(1.0);
        return;
    }
    run(1.0, {});
}

void RawDialogPageRoute::leave(bool animated, std::function<void()> done) {
    // Set before run, because apply picks the transition's direction from it.
    closing_ = true;
    barrier_->setDismissible(false);
    if (!animated) {
        // done must be callable on this path; run also accepts an empty one, which enter passes.
        done();
        return;
    }
    run(0.0, std::move(done));
}

void RawDialogPageRoute::run(double to, std::function<void()> done) {
    // A transition that turns back midway takes only the time of the way back.
    const double from = progress_;
    animation_.stop();
    // Removes the handler of an interrupted run, whose target and callback would otherwise be
    // applied as well when this run ends.
    disconnect(&animation_, &QAbstractAnimation::finished, this, nullptr);
    // With 200 ms in full, turning back at 0.5 takes 100 ms. The minimum of 1 ms covers a run that
    // starts at its target.
    animation_.setDuration(std::max(1, static_cast<int>(duration_.count() * std::abs(to - from))));
    animation_.setStartValue(from);
    animation_.setEndValue(to);
    if (QWidget* content = this->content()) {
        layoutContent();
        // Grabbed after the layout, so that picture and place agree; grab also works on content
        // still hidden by an interrupted run.
        snapshot_->setPicture(content->grab(), content->geometry());
        content->hide();
    }
    snapshot_->show();
    connect(&animation_, &QAbstractAnimation::finished, this, [this, to, done = std::move(done)] {
        apply(to);
        snapshot_->hide();
        snapshot_->setPicture({}, {});
        if (QWidget* content = this->content()) content->setVisible(to >= 1.0);
        emit transitionFinished();
        // Called last, so whatever the callback does to the route, nothing here needs it
        // afterwards.
        if (done) done();
    });
    // Puts barrier and picture at the starting value before the first step arrives.
    apply(from);
    animation_.start();
}

void RawDialogPageRoute::apply(double t) {
    // Remembered so that a run in the other direction can start from here.
    progress_ = t;
    barrier_->setOpacity(t);
    const auto direction =
        closing_ ? DialogTransition::Direction::closing : DialogTransition::Direction::opening;
    snapshot_->setTransform(DialogTransition::at(t, direction).transform(contentRect()));
}
