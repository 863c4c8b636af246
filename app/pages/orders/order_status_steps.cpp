/*
 * Turns a request into a column of step widgets and turns presses on the current step's buttons
 * into signals, leaving the writing to whoever listens. setRequest() compares the request's hash
 * with the shown one and, when it differs, clears the steps and builds them all anew. Only the
 * step at the request's status gets content, and the buttons and map made for it are remembered
 * until the next clear. The busy state is kept apart from the steps, so newly built buttons take
 * it over.
 */
#include "pages/orders/order_status_steps.h"

#include <QVBoxLayout>

#include "pages/orders/order_map.h"
#include "pages/orders/order_status_step.h"
#include "pages/orders/order_steps.h"
#include "pages/orders/sent_sms_list.h"
#include "shared/action_buttons.h"

namespace {

constexpr int kPadding = 16;
constexpr int kContentGap = 16;
constexpr double kMapRatio = 1.75;

// Holds its child at a fixed ratio of width to height across the width it is given.
class RatioBox : public QWidget {
public:
    RatioBox(QWidget* child, double ratio, QWidget* parent = nullptr)
        : QWidget(parent), child_(child), ratio_(ratio) {
        // The box becomes the child's owner and, having no layout, places it itself in
        // resizeEvent().
        child_->setParent(this);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    // At the map's ratio of 1.75, a width of 350 gives a height of 200, which is also the size
    // hint.
    int heightForWidth(int width) const override { return qRound(width / ratio_); }
    QSize sizeHint() const override { return {350, heightForWidth(350)}; }
    // Lets the box be squeezed below its hinted width of 350 on a narrow page.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent*) override { child_->setGeometry(rect()); }

private:
    QWidget* child_;
    double ratio_;
};

// The returned widget has no parent yet; OrderStatusStep takes it over.
QWidget* column(std::initializer_list<QWidget*> parts) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget* part : parts) {
        // The gap goes before each part, so the first one also stands off the step's header.
        layout->addSpacing(kContentGap);
        layout->addWidget(part);
    }
    return content;
}

// The key of the first button's label, by the status it moves the request to.
const char* forwardLabel(RequestStatus to) {
    // Only forwardStatus() results come here, and those are preparing, delivering or done, so the
    // default stands for done.
    switch (to) {
        case RequestStatus::preparing:
            return "Accept";
        case RequestStatus::delivering:
            return "Deliver";
        default:
            return "Done";
    }
}

}  // namespace

OrderStatusSteps::OrderStatusSteps(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("orderStatusSteps"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(0);
}

OrderStatusSteps::~OrderStatusSteps() {
    // Lets the buttons' rings stop waiting on it.
    busyEnd_.complete();
}

// The hash is optional so that the first call builds whatever the request hashes to.
void OrderStatusSteps::setRequest(const ProductRequest& req, const std::optional<Store>& store) {
    const quint64 hash = req.deepHashCode();
    if (shownHash_ == hash) {
        // The same request: only the map follows a change of the store.
        if (map_ && store) map_->setStore(*store);
        return;
    }
    shownHash_ = hash;
    clear();
    // Without a store the map starts on an empty one; a later call with the same request and a
    // store hands it over through the branch above.
    build(req, store.value_or(Store{}));
}

void OrderStatusSteps::clear() {
    // The map is a page of its own: it leaves before it goes.
    if (map_) map_->unmount();
    // Later, not now: a new request may come from a press on one of their buttons.
    for (OrderStatusStep* step : std::as_const(steps_)) {
        // Hiding and unparenting take the step out of view and out of the layout at once, while
        // the object itself lives until control returns to the event loop.
        step->hide();
        step->setParent(nullptr);
        step->deleteLater();
    }
    steps_.clear();
    // These are reset here because build() sets them only for steps that have buttons or a map;
    // otherwise they would point into the steps being deleted.
    buttons_ = nullptr;
    map_ = nullptr;
}

void OrderStatusSteps::build(const ProductRequest& req, const Store& store) {
    ++buildCount_;
    const QList<RequestStatus> statuses = OrderSteps::availableSteps(req);
    // This is -1 when the request's status has no step, as with delivering and no location; then
    // no step gets content and there are no buttons.
    const int current = OrderSteps::getStepIndex(req, req.status);
    for (qsizetype i = 0; i < statuses.size(); ++i) {
        QWidget* content = i == current ? stepContent(req, statuses[i], store) : nullptr;
        auto* step = new OrderStatusStep(req, statuses[i], i == statuses.size() - 1, content, this);
        steps_ << step;
        layout()->addWidget(step);
    }
    // New buttons know nothing of an action already running, so the kept state is applied to them.
    showBusy();
}

QWidget* OrderStatusSteps::stepContent(const ProductRequest& req, RequestStatus status, const Store& store) {
    switch (status) {
        case RequestStatus::pending:
        case RequestStatus::preparing:
            return column({actionButtons(req, status)});
        case RequestStatus::delivering:
            // Remembered so that setRequest() can pass on a new store and clear() can unmount it.
            map_ = new OrderMapState(OrderMap{req, store});
            return column({new RatioBox(map_, kMapRatio), actionButtons(req, status)});
        case RequestStatus::done:
            return column({new SentSmsList(req)});
        case RequestStatus::refused:
            // Nothing left to do: its header's refusal date says it all, renewing is the page's.
            return nullptr;
    }
    return nullptr;
}

// The status must have a forward move, since the result is dereferenced unchecked. stepContent()
// keeps to this by calling it for pending, preparing and delivering only.
ActionButtons* OrderStatusSteps::actionButtons(const ProductRequest& req, RequestStatus status) {
    const std::optional<RequestStatus> forward = OrderSteps::forwardStatus(req, status);
    auto* first = new SaveButton([this, forward] { moveForward(*forward); });
    first->setLabelKey(forwardLabel(*forward));
    auto* second = new CancelButton([this] { emit refuseRequested(); });
    second->setLabelKey("Refuse");
    first->setObjectName(QStringLiteral("stepFirstButton"));
    second->setObjectName(QStringLiteral("stepSecondButton"));
    // Only the request's own step acts.
    for (PendingButton* button : {static_cast<PendingButton*>(first), static_cast<PendingButton*>(second)})
        button->setEnabled(status == req.status);
    buttons_ = new ActionButtons(first, second);
    return buttons_;
}

// The target picks the signal, so a preparing request emits deliverRequested() when it has a
// location and doneRequested() when it has none.
void OrderStatusSteps::moveForward(RequestStatus to) {
    switch (to) {
        case RequestStatus::preparing:
            emit acceptRequested();
            break;
        case RequestStatus::delivering:
            emit deliverRequested();
            break;
        case RequestStatus::done:
            emit doneRequested();
            break;
        case RequestStatus::pending:
        case RequestStatus::refused:
            break;
    }
}

void OrderStatusSteps::setBusy(bool busy) {
    // A repeated value must stop here: a second true would replace the completer that the rings
    // are already waiting on.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        busyEnd_ = engine::Completer<void>();
    else
        busyEnd_.complete();
    showBusy();
}

void OrderStatusSteps::showBusy() {
    // With no buttons, busy_ still holds the state, and the next build() applies it.
    if (!buttons_) return;
    buttons_->setBusy(busy_);
    for (PendingButton* button : {firstButton(), secondButton()}) {
        if (busy_)
            button->setPending(busyEnd_);
        else
            button->clearPending();
    }
}

PendingButton* OrderStatusSteps::firstButton() const {
    return buttons_ ? buttons_->saveButton() : nullptr;
}

PendingButton* OrderStatusSteps::secondButton() const {
    return buttons_ ? buttons_->cancelButton() : nullptr;
}

OrderStatusStep* OrderStatusSteps::step(RequestStatus status) const {
    for (OrderStatusStep* shown : steps_)
        if (shown->status() == status) return shown;
    return nullptr;
}

QWidget* OrderStatusSteps::stepHeader(RequestStatus status) const {
    OrderStatusStep* shown = step(status);
    return shown ? shown->header() : nullptr;
}
