#pragma once

#include <qcoro/qcorotask.h>
#include <QSet>
#include <optional>

#include "models/product_request.h"
#include "pages/orders/edit_request_route.h"
#include "routing/router_state.h"
#include "shared/forms/record_holder.h"
#include "shared/forms/record_load.h"
#include "shared/forms/record_save.h"
#include "shared/page_state_bases.h"

class BackButton;
class BarIconButton;
class ProgressRing;
class QLabel;
class QScrollArea;
class RequestForm;
class RequestSaveBar;

// Creates a request for a client and a product, changes one, or completes
// the renewal of a done or refused one. The form edits a copy of its own:
// the page that opened it sees the request only once it is saved and the
// editor closes with it. An existing request is followed live: another
// device's change reaches the fields the user left alone, and Save asks
// about a field changed on both sides; once it moved on to another status
// the form says so and Save stays off. The save writes the request with its
// product's requested quantity in one batch; a refusal is said in the
// service's own words and keeps every edit.
class EditRequestPageState : public EditRequestPageStateBase {
    Q_OBJECT
public:
    explicit EditRequestPageState(RouterState state, QWidget* parent = nullptr);
    ~EditRequestPageState() override;

    const RouterState& routerState() const { return state_; }
    const QString& requestId() const { return route_.requestId; }
    bool isNew() const { return route_.isNew(); }
    bool isRenew() const { return route_.isRenew; }
    const QString& renewId() const { return route_.renewId; }
    const std::optional<ProductRequest>& initRequest() const { return route_.initRequest; }

    // The form's request; none while it is being obtained or failed.
    std::optional<ProductRequest> request() const;
    // The request as stored, which the save moves on from; none without a form.
    std::optional<ProductRequest> obtainedRequest() const;
    bool obtaining() const;
    // The stored request moved on from the status the form opened with: the
    // form says so and keeps Save off.
    bool movedOn() const;
    QLabel* movedOnNotice() const { return movedOnNotice_; }
    bool saving() const { return saveState_.saving; }
    // Grows by one at each change of the form's request.
    int changeCount() const { return changeCount_; }

    // Checks the rules and writes the request, then closes the page with
    // it. False without writing while a save runs, before the form is
    // there, when a rule fails or a client or product is missing; a refused
    // write keeps the page and all that was typed.
    QCoro::Task<bool> save();
    void _save();

    RecordHolder<ProductRequest>* requestValue() const { return value_; }
    RequestForm* form() const { return form_; }
    QLabel* title() const { return title_; }
    // The way out shown: a cancel button on desktop screens, the back arrow elsewhere.
    BarIconButton* closeButton() const;
    ProgressRing* spinner() const { return spinner_; }
    QLabel* errorLabel() const { return error_; }
    RequestSaveBar* saveBar() const { return saveBar_; }

protected:
    void initState() override;
    void build() override;
    void dispose() override;
    void changeEvent(QEvent* event) override;
    void routeChanged(RouterState state);

private:
    QWidget* makeAppBar();
    QCoro::Task<> obtain();
    QCoro::Task<std::optional<ProductRequest>> obtainRequest(EditRequestRoute route);
    ProductRequest newRequest(const EditRequestRoute& route);
    void showRequest(const ProductRequest& req);
    void dropForm();
    void requestChanged();
    QCoro::Task<> attachMissing();
    QCoro::Task<> pickCreatedAt();
    QCoro::Task<> pickExpirationDate();
    QCoro::Task<> pickDuration();
    void applyLook();

    RouterState state_;
    EditRequestRoute route_;
    RecordLoad<ProductRequest> load_;
    RecordSaveState saveState_;
    int changeCount_ = 0;
    // The status of the request when the form opened: a request that moved
    // on from it meanwhile can no longer be saved from this form.
    RequestStatus openedStatus_ = RequestStatus::pending;
    QLabel* movedOnNotice_ = nullptr;
    // The ids of products and clients read once for a request that names
    // them without carrying them, so that each is read only once.
    QSet<QString> attachTried_;
    bool attaching_ = false;

    RecordHolder<ProductRequest>* value_ = nullptr;
    RequestForm* form_ = nullptr;
    QLabel* title_ = nullptr;
    BarIconButton* cancel_ = nullptr;
    BackButton* back_ = nullptr;
    ProgressRing* spinner_ = nullptr;
    QLabel* error_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    RequestSaveBar* saveBar_ = nullptr;
};

// The page of the request editor's route.
class EditRequestPage : public EditRequestPageState, public RoutedContent {
    Q_OBJECT
public:
    EditRequestPage(const RouterState& state, const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }
    void didUpdateRouterState(const RouterState& state) override { routeChanged(state); }

private:
    QString pageKey_;
};
