/*
 * Lays out the drawer beside the pages when the screen is neither mobile nor tablet, and makes
 * further panels for slide-in drawers. The stored status and changes of location both lead to
 * setState(), and build() gives one model to each panel still alive. Slide-in panels belong to
 * their overlays and vanish with them, which is why panels_ holds them by QPointer.
 */
#include "shared/drawer/my_drawer.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "routing/routing_service.h"
#include "shared/drawer/drawer_child_card.h"
#include "shared/drawer/drawer_metrics.h"
#include "shared/drawer/drawer_side_frame.h"
#include "shared/drawer/drawer_slide_in.h"
#include "shared/drawer/drawer_status.h"
#include "shared/visibility_context.h"

namespace {
// Reads as null once the drawer it points to is deleted.
QPointer<MyDrawer>& liveDrawer() {
    static QPointer<MyDrawer> drawer;
    return drawer;
}
}  // namespace

MyDrawer::MyDrawer(QWidget* child, QWidget* parent)
    : MyDrawerStateBase(parent),
      sidePanel_(new DrawerPanel),
      sideFrame_(new DrawerSideFrame(sidePanel_, this)),
      titleStrip_(new QWidget(this)),
      card_(new DrawerChildCard(this)) {
    setObjectName(QString::fromLatin1(globalKey));
    liveDrawer() = this;
    panels_.emplace_back(sidePanel_);
    titleStrip_->setFixedHeight(DrawerMetrics::titleStripHeight);

    auto* pages = new QVBoxLayout;
    pages->setContentsMargins(0, 0, 0, 0);
    pages->setSpacing(0);
    pages->addWidget(titleStrip_);
    pages->addWidget(card_, 1);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(sideFrame_);
    row->addLayout(pages, 1);
    card_->setChild(child);
}

MyDrawer::~MyDrawer() {
    // A newer drawer may already have taken the slot, and it must not be cleared then.
    if (liveDrawer() == this) liveDrawer() = nullptr;
}

QWidget* MyDrawer::setChild(QWidget* child) {
    return card_->setChild(child);
}

QWidget* MyDrawer::child() const {
    return card_->child();
}

MyDrawer* MyDrawer::current() {
    return liveDrawer();
}

// Answers for the current drawer, not for the object it is called on; false when there is none.
bool MyDrawer::isVisible() {
    MyDrawer* drawer = current();
    return drawer && VisibilityContext(drawer).isWidgetVisible();
}

bool MyDrawer::showsSidePanel() const {
    return !mobile() && !tablet();
}

// Makes a new panel on each call. It has no parent, so the caller must take it over, as
// DrawerSlideIn does.
DrawerPanel* MyDrawer::currentDrawer() {
    auto* panel = new DrawerPanel;
    // A panel without a parent inherits no direction, and apply() passes the direction on to the
    // header, so it is set first.
    panel->setLayoutDirection(layoutDirection());
    panels_.emplace_back(panel);
    panel->apply(panelModel());
    return panel;
}

DrawerSlideIn* MyDrawer::slideIn(QWidget* page) {
    MyDrawer* drawer = nullptr;
    for (QWidget* at = page ? page->parentWidget() : nullptr; at && !drawer; at = at->parentWidget())
        drawer = qobject_cast<MyDrawer*>(at);
    if (!drawer) return nullptr;
    return new DrawerSlideIn(drawer->currentDrawer(), page);
}

void MyDrawer::initState() {
    expanded_ = drawerStatus();
    statusSubscription_ = drawerStatusStore().stream().listen([this](bool expanded) {
        // A value equal to the present one causes no rebuild.
        if (expanded != expanded_) setState([this, expanded] { expanded_ = expanded; });
    });
    // The selection follows every change of location.
    if (GoRouter* router = RoutingService::router())
        routerConnection_ = connect(router, &GoRouter::configurationChanged, this, [this] { setState(); });
    MyDrawerStateBase::initState();
}

void MyDrawer::dispose() {
    statusSubscription_.cancel();
    disconnect(routerConnection_);
    MyDrawerStateBase::dispose();
}

DrawerPanelModel MyDrawer::panelModel() const {
    DrawerPanelModel model;
    model.user = user;
    // Without a store the role stays empty, and the panel then lists every page.
    model.role = store ? MyBuildContext::role() : std::nullopt;
    model.expanded = expanded_;
    model.collapseButton = !mobile();
    return model;
}

void MyDrawer::build() {
    const bool side = showsSidePanel();
    sideFrame_->setVisible(side);
    titleStrip_->setVisible(side);
    card_->setRounded(side);
    // On the first build, or while the frame is hidden, the width is set at once instead of
    // sliding.
    sideFrame_->setExpanded(expanded_, built_ && side);
    built_ = true;

    const DrawerPanelModel model = panelModel();
    // Panels deleted since the last build go first, so the loop below meets no null pointer.
    std::erase_if(panels_, [](const QPointer<DrawerPanel>& panel) { return panel.isNull(); });
    for (const QPointer<DrawerPanel>& panel : panels_) panel->apply(model);
}

void MyDrawer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ThemeService::baseTheme().colors.background);
}
