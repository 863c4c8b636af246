/*
 * Builds the drawer's menu as one column and keeps it in step with a model. Changes come in
 * through apply(): it works out the entries for the role, makes the main tiles anew if that list
 * changed, then passes the expanded state to each part. The settings tile sits outside the scroll
 * area and lasts as long as the panel, while a main tile may be deleted by the next apply(), so
 * pointers to one should not be kept. The panel paints its own background, which the list lets
 * through.
 */
#include "shared/drawer/drawer_panel.h"

#include <QEvent>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "routing/routing_service.h"
#include "shared/drawer/drawer_app_name.h"
#include "shared/drawer/drawer_collapse_row.h"
#include "shared/drawer/drawer_metrics.h"
#include "shared/drawer/drawer_user_header.h"
#include "shared/drawer/page_list_tile.h"
#include "widgets/theme_service.h"

namespace {
constexpr int kDrawerPanelTileMargin = 8;

// The divider above the settings, in the theme's border colour.
class DrawerDivider : public QWidget {
public:
    explicit DrawerDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), ThemeService::baseTheme().colors.border);
    }
};

const QList<PageName>& drawerPanelMainPages() {
    static const QList<PageName> pages{PageName::home,   PageName::store,      PageName::storage,
                                       PageName::orders, PageName::statistics, PageName::clients,
                                       PageName::roles};
    return pages;
}

PageListTile* drawerPanelTile(PageName page, bool push, QWidget* parent) {
    PageListTile* tile = pageListTile(page, push, parent);
    // The collapsed strip is 67 pixels wide (304 * 0.222 + 0.5 = 67.988, cut to an int). The tile
    // ends 8 pixels before the panel's edge, so its end slot gets the remaining 59.
    tile->setEndSlot(DrawerMetrics::collapsedWidth - kDrawerPanelTileMargin);
    return tile;
}
}  // namespace

DrawerPanel::DrawerPanel(QWidget* parent)
    : QWidget(parent),
      collapseRow_(new DrawerCollapseRow(this)),
      appName_(new DrawerAppName(this)),
      header_(new DrawerUserHeader(this)),
      scroll_(new QScrollArea(this)),
      entriesLayout_(nullptr),
      divider_(new DrawerDivider(this)),
      settingsTile_(drawerPanelTile(PageName::settings, true, this)) {
    setObjectName(QStringLiteral("DrawerPanel"));
    auto* entries = new QWidget;
    entries->setObjectName(QStringLiteral("DrawerEntries"));
    entriesLayout_ = new QVBoxLayout(entries);
    entriesLayout_->setContentsMargins(kDrawerPanelTileMargin, kDrawerPanelTileMargin, kDrawerPanelTileMargin,
                                       kDrawerPanelTileMargin);
    entriesLayout_->setSpacing(2);
    // The stretch stays the last item: rebuildEntries() inserts the tiles before it, and it holds
    // a short list at the top.
    entriesLayout_->addStretch(1);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(entries);
    // The panel's own colour shows through the list.
    scroll_->viewport()->setAutoFillBackground(false);
    // setWidget() turns on background filling for the widget it takes, so this has to come after
    // it.
    entries->setAutoFillBackground(false);
    scroll_->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, kDrawerPanelTileMargin);
    column->setSpacing(0);
    column->addWidget(collapseRow_);
    column->addWidget(appName_);
    column->addWidget(header_);
    // The list takes all the spare height, which keeps the divider and the settings at the bottom.
    column->addWidget(scroll_, 1);
    column->addWidget(divider_);
    auto* settingsRow = new QVBoxLayout;
    settingsRow->setContentsMargins(kDrawerPanelTileMargin, kDrawerPanelTileMargin, kDrawerPanelTileMargin,
                                    0);
    settingsRow->addWidget(settingsTile_);
    column->addLayout(settingsRow);
}

QList<PageName> DrawerPanel::entriesFor(std::optional<Role> role) {
    QList<PageName> pages = drawerPanelMainPages();
    if (!role) return pages;
    const QList<PageName> barred = role->restrictedPages();
    // Removing in place keeps the menu order: with store and clients barred, home, storage,
    // orders, statistics and roles remain.
    pages.removeIf([&](PageName page) { return barred.contains(page); });
    return pages;
}

void DrawerPanel::apply(const DrawerPanelModel& model) {
    // Read before the flag is raised, so that the first call alone gets false here.
    const bool animate = applied_;
    applied_ = true;
    model_ = model;

    const QList<PageName> pages = entriesFor(model.role);
    // An unchanged list keeps its tiles, and with them any animation they are running.
    if (pages != entryPages_) rebuildEntries(pages);

    collapseRow_->setVisible(model.collapseButton);
    collapseRow_->applyTheme();
    collapseRow_->setExpanded(model.expanded, animate);
    appName_->setExpanded(model.expanded, animate);
    header_->apply(model.user, model.expanded, layoutDirection(), animate);

    const std::optional<PageName> branch = RoutingService::currentPage(1);
    for (PageListTile* tile : tiles()) {
        // Without a branch the comparison is false for every page, and no tile is selected.
        tile->setSelected(branch == tile->page(), animate);
        tile->setExpanded(model.expanded, animate);
        tile->setText(tile->page().trName());
    }
    update();
}

void DrawerPanel::rebuildEntries(const QList<PageName>& pages) {
    // Deleting a tile also takes it out of the layout at once. Just the stretch is left, so the
    // inserts below can count from 0.
    for (PageListTile* tile : std::as_const(entries_)) delete tile;
    entries_.clear();
    int at = 0;
    for (PageName page : pages) {
        PageListTile* tile = drawerPanelTile(page, false, entriesLayout_->parentWidget());
        // A new tile first takes the state the settings tile still has. apply() hands out the new
        // state afterwards, so all the tiles change together.
        tile->setExpanded(settingsTile_->isExpanded(), false);
        entriesLayout_->insertWidget(at++, tile);
        entries_.append(tile);
    }
    entryPages_ = pages;
}

QList<PageListTile*> DrawerPanel::tiles() const {
    QList<PageListTile*> all = entries_;
    all.append(settingsTile_);
    return all;
}

// Gives null for a page without a tile, such as one barred to the role. Before the first apply()
// only the settings page is found.
PageListTile* DrawerPanel::tile(PageName page) const {
    for (PageListTile* tile : tiles()) {
        if (tile->page() == page) return tile;
    }
    return nullptr;
}

// Before the first apply() there is no model to pass on, and apply() reads the direction itself,
// so an earlier change can be ignored.
void DrawerPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The header turns with the text around it.
    if (event->type() == QEvent::LayoutDirectionChange && applied_)
        header_->apply(model_.user, model_.expanded, layoutDirection(), false);
}

QSize DrawerPanel::sizeHint() const {
    return {DrawerMetrics::panelWidth, QWidget::sizeHint().height()};
}

void DrawerPanel::paintEvent(QPaintEvent*) {
    // Rounded at the end corners, the ones next to the pages.
    const qreal r = DrawerMetrics::cornerRadius;
    // In a QRectF, right() and bottom() are the true edges; those of a QRect lie one pixel short.
    const QRectF box = rect();
    QPainterPath shape;
    if (layoutDirection() == Qt::LeftToRight) {
        shape.moveTo(box.topLeft());
        shape.lineTo(box.right() - r, box.top());
        // Qt counts angles counter-clockwise from three o'clock: from 90, the top, a sweep of -90
        // runs clockwise to the right edge. The square's side is 2 * 16 = 32 for a radius of 16.
        shape.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
        shape.lineTo(box.right(), box.bottom() - r);
        shape.arcTo(QRectF(box.right() - 2 * r, box.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
        shape.lineTo(box.bottomLeft());
    } else {
        // The mirror image, traced counter-clockwise from the top right, hence the positive
        // sweeps.
        shape.moveTo(box.topRight());
        shape.lineTo(box.left() + r, box.top());
        shape.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 90, 90);
        shape.lineTo(box.left(), box.bottom() - r);
        shape.arcTo(QRectF(box.left(), box.bottom() - 2 * r, 2 * r, 2 * r), 180, 90);
        shape.lineTo(box.bottomRight());
    }
    shape.closeSubpath();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, ThemeService::baseTheme().colors.background);
}
