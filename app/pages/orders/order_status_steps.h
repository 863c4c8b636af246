#pragma once

#include <QList>
#include <QWidget>
#include <optional>

#include "engine/async/completer.h"
#include "models/product_request.h"
#include "models/store.h"

class ActionButtons;
class OrderMapState;
class OrderStatusStep;
class PendingButton;

// The request page's stepper: one step per status the request can reach, in
// their order, each on the line that joins them; the step of the request's
// status holds what can be done there (its pair of buttons, the delivery map,
// or the reminders a finished request was sent). It grows to its content and
// leaves scrolling to the page.
class OrderStatusSteps : public QWidget {
    Q_OBJECT
public:
    explicit OrderStatusSteps(QWidget* parent = nullptr);
    ~OrderStatusSteps() override;

    // Shows the request; the steps are made anew only when req.deepHashCode() changed
    // (or on the first call); the store is what the delivering step's map needs.
    void setRequest(const ProductRequest& req, const std::optional<Store>& store);
    // While an action or load runs: the current step's two buttons show a progress
    // ring in place of their labels and ignore presses.
    void setBusy(bool busy);
    bool busy() const { return busy_; }
    // How many times the steps were made anew.
    int buildCount() const { return buildCount_; }
    // The buttons of the current step; nullptr when it has none.
    PendingButton* firstButton() const;
    PendingButton* secondButton() const;
    // Nullptr when the status has no step.
    QWidget* stepHeader(RequestStatus status) const;
    OrderStatusStep* step(RequestStatus status) const;
    OrderMapState* deliveryMap() const { return map_; }

signals:
    void acceptRequested();
    void refuseRequested();
    void deliverRequested();
    void doneRequested();

private:
    void build(const ProductRequest& req, const Store& store);
    void clear();
    // The content of the step of the request's status.
    QWidget* stepContent(const ProductRequest& req, RequestStatus status, const Store& store);
    ActionButtons* actionButtons(const ProductRequest& req, RequestStatus status);
    void moveForward(RequestStatus to);
    void showBusy();

    std::optional<quint64> shownHash_;
    QList<OrderStatusStep*> steps_;
    ActionButtons* buttons_ = nullptr;
    OrderMapState* map_ = nullptr;
    bool busy_ = false;
    // Settles when the buttons stop being busy; their rings follow it.
    engine::Completer<void> busyEnd_;
    int buildCount_ = 0;
};
