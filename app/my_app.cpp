/*
 * Builds the root widget around the router's navigator and starts the app's background work.
 * MyApp::run() creates the state, places it in the view and mounts it; initState() then waits for
 * the router's first configuration to decide on the splash, and firstFrame() starts the services
 * that need not hold up the window. The live root is remembered for appKey().
 */
#include "my_app.h"

#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "engine/root_view.h"
#include "mixin/page_lifecycle_log.h"
#include "routing/go_router.h"
#include "routing/route_page.h"
#include "routing/routing_service.h"
#include "services/auth_service.h"
#include "services/dynamic_link_service.h"
#include "services/interface_locale.h"
#include "services/statistics/request_totals_repair.h"
#include "shared/feedback/feedback_overlay.h"
#include "shared/notification_service.h"
#include "shared/toasts/toast_host.h"
#include "shared/window/app_overlay.h"
#include "shared/window/splash_screen_service.h"

namespace {
// A QPointer, so appKey() returns null before run() and again once the root is destroyed.
QPointer<MyAppState> liveAppState;
}

MyAppState::MyAppState(QString initialRoute, QWidget* parent)
    : MyAppStateBase(parent), initialRoute_(std::move(initialRoute)) {
    setObjectName(QStringLiteral("MyApp"));
    // Takes the member, since the parameter of the same route has been moved from.
    router_ = &RoutingService::createRoute(initialRoute_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router_->rootNavigator());
    // Child widgets made later stack above earlier ones, so the order from here down is also the
    // order of the layers.
    overlay_ = new AppOverlay(this);
    ToastHost::install(this);
    // Outermost: its screenshot shows the whole window, toasts included.
    feedback_ = new FeedbackOverlay(this);
}

// The connection fires once: only the first configuration decides on the splash, and later
// navigation does not come back here.
void MyAppState::initState() {
    MyAppStateBase::initState();
    connect(router_, &GoRouter::configurationChanged, this, &MyAppState::growWindowUnlessSignIn,
            Qt::SingleShotConnection);
}

void MyAppState::growWindowUnlessSignIn() {
    reportFirstPaint();
    // When no page is known the comparison is false and the splash starts.
    if (RoutingService::currentPage() == PageName::signIn) return;
    engine::detach(SplashScreenService::init(this));
}

void MyAppState::reportFirstPaint() {
    // With debug logging off no filter is installed, so events are not routed through here for it.
    if (!pageLifecycleLog().isDebugEnabled()) return;
    PageRoute* top = router_->rootNavigator()->top();
    firstPage_ = top ? top->content() : nullptr;
    if (firstPage_) firstPage_->installEventFilter(this);
}

// The filter removes itself at the first paint, so the line is logged once. The event still goes
// on to the page, as the base class's answer is returned.
bool MyAppState::eventFilter(QObject* watched, QEvent* event) {
    if (watched == firstPage_ && event->type() == QEvent::Paint) {
        firstPage_->removeEventFilter(this);
        const std::optional<PageName> page = RoutingService::currentPage();
        qCDebug(pageLifecycleLog).noquote() << "first page painted:" << (page ? page->name() : QString());
    }
    return MyAppStateBase::eventFilter(watched, event);
}

// Each task is started and not awaited, so none waits for another to finish.
void MyAppState::firstFrame() {
    engine::detach(DynamicLinkService::handleDynamicLink());
    engine::detach(NotificationService::liestToForground());
    engine::detach(AuthService::setLanguageCode());
    // From now on, each store opened has its stored request totals checked once, in the background.
    RequestTotalsRepair::follow();
}

// The locale is applied first, so whatever the base class does in response finds it in place.
void MyAppState::onLocaleChnage(const QLocale& value) {
    InterfaceLocale::apply(value);
    MyAppStateBase::onLocaleChnage(value);
}

MyAppState* MyApp::appKey() {
    return liveAppState;
}

// A RootView takes the state as its content, another widget gets it in its layout, made without
// margins if there is none, and with a null view the state shows as a window of its own.
MyAppState* MyApp::run(QWidget* view, const QString& initialRoute) {
    auto* state = new MyAppState(initialRoute);
    if (auto* root = qobject_cast<engine::RootView*>(view)) {
        root->setContent(state);
    } else if (view) {
        if (!view->layout()) {
            auto* layout = new QVBoxLayout(view);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        view->layout()->addWidget(state);
    }
    // Set before mounting, so code that mounting runs can already reach the root through appKey().
    liveAppState = state;
    state->mount();
    state->show();
    return state;
}
