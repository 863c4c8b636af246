/*
 * Shows a period's requests in a card that grows to its full height, leaving the scrolling to the
 * page around it. setRecord points the feed at a source; the feed answers through showRequests,
 * which fills the model shared by the table and the list and then picks the form that suits the
 * screen. The new height causes a resize, which asks pageIfNearEnd whether the card still ends
 * near the view. Reading goes on that way until the card reaches far enough below the view or the
 * feed has no more.
 */
#include "pages/statistics/widgets/recent_activity_table.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "mixin/my_build_context.h"
#include "pages/orders/orders_page.h"
#include "pages/statistics/widgets/recent_activity_delegates.h"
#include "pages/statistics/widgets/recent_activity_model.h"
#include "pages/statistics/widgets/statistics_style.h"
#include "routing/my_route_observer.h"
#include "routing/routing_service.h"
#include "shared/sms_stack.h"

namespace {

// Used for the header itself and again in fitHeights, so the table's height stays in step with it.
constexpr int kActivityHeaderHeight = 44;
constexpr int kOrderIdWidth = 120;

// Lists that show every row and leave scrolling to the page around them.
template <class View>
void showAllRows(View* view) {
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFrameShape(QFrame::NoFrame);
    view->setMouseTracking(true);
    // Qt still emits clicked with selection off, and opening a row relies on that signal alone.
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFocusPolicy(Qt::NoFocus);
    view->viewport()->setCursor(Qt::PointingHandCursor);
    view->viewport()->setAttribute(Qt::WA_Hover);
}

}  // namespace

RecentActivityTable::RecentActivityTable(const StatisticsData& record, std::optional<QColor> cardColor,
                                         QWidget* parent)
    : StatisticsCard(20, parent) {
    setCardColor(cardColor);
    setObjectName(QStringLiteral("recentActivityTable"));
    model_ = new RecentActivityModel(this);
    title_ = new QLabel;
    title_->setFont(StatisticsStyle::font(18, QFont::Bold));
    viewAll_ = new QPushButton;
    viewAll_->setObjectName(QStringLiteral("viewAllButton"));
    viewAll_->setProperty("variant", QStringLiteral("text"));
    viewAll_->setCursor(Qt::PointingHandCursor);
    connect(viewAll_, &QPushButton::clicked, this, [] { PageName(PageName::orders).goNamed(); });
    divider_ = new QFrame;
    divider_->setFrameShape(QFrame::HLine);

    table_ = new QTableView;
    table_->setObjectName(QStringLiteral("activityTable"));
    table_->setModel(model_);
    table_->setItemDelegate(new ActivityCellDelegate(model_, table_));
    showAllRows(table_);
    table_->setShowGrid(false);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Must stay the height fitHeights multiplies by; otherwise the last rows are cut off or a gap
    // is left, as the table cannot scroll.
    table_->verticalHeader()->setDefaultSectionSize(ActivityCellDelegate::kRowHeight);
    QHeaderView* header = table_->horizontalHeader();
    header->setFixedHeight(kActivityHeaderHeight);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    // Fixed columns for the short cells, the two others share what is left.
    const QList<std::pair<RecentActivityModel::Column, int>> fixed{
        {RecentActivityModel::orderId, kOrderIdWidth},
        {RecentActivityModel::status, 150},
        {RecentActivityModel::sms, 90},
        {RecentActivityModel::date, 150}};
    for (const auto& [column, width] : fixed) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, width);
    }
    header->setSectionResizeMode(RecentActivityModel::customer, QHeaderView::Stretch);
    header->setSectionResizeMode(RecentActivityModel::amount, QHeaderView::Stretch);
    fitOrderIdColumn();
    connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) { open(index.row()); });

    list_ = new QListView;
    list_->setObjectName(QStringLiteral("activityList"));
    list_->setModel(model_);
    list_->setItemDelegate(new ActivityRowDelegate(model_, list_));
    // Lets the view measure one row and use that size for the rest, which holds as long as the
    // delegate gives the rows one height.
    list_->setUniformItemSizes(true);
    showAllRows(list_);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { open(index.row()); });

    auto* head = new QHBoxLayout;
    head->addWidget(title_, 1);
    head->addWidget(viewAll_);
    // The title, button, divider and both views were made without a parent; this layout makes the
    // card their parent, and so their owner.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(8);
    column->addLayout(head);
    column->addWidget(divider_);
    column->addWidget(table_);
    column->addWidget(list_);
    // Takes up spare height below the rows, also when both views are hidden because there are no
    // requests.
    column->addStretch(1);
    styleViews();
    // Set before setRecord, so the first answer of the feed already has a receiver.
    feed_.onRequests = [this](const QList<ProductRequest>& requests) { showRequests(requests); };
    setRecord(record);
}

void RecentActivityTable::setRecord(const StatisticsData& record) {
    title_->setText(MyString::tr(QStringLiteral("Recent Activity")));
    viewAll_->setText(MyString::tr(QStringLiteral("View All")));
    feed_.follow(record.recentActivity());
}

void RecentActivityTable::showRequests(const QList<ProductRequest>& requests) {
    // The model comes first: chooseForm and fitHeights read its row count.
    model_->setRequests(requests);
    chooseForm();
}

// Finds the nearest scroll area above the card and listens to its vertical bar. The search runs
// when paging is first considered, not in the constructor, since the card may not yet sit inside
// the page then. While none is found, later calls search again; the QPointer clears itself if the
// area is destroyed, which also allows a new search.
void RecentActivityTable::watchPageScroll() {
    if (pageArea_) return;
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        pageArea_ = qobject_cast<QAbstractScrollArea*>(ancestor);
        if (!pageArea_) continue;
        connect(pageArea_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { pageIfNearEnd(); });
        return;
    }
}

void RecentActivityTable::pageIfNearEnd() {
    if (!isVisible() || feed_.loading() || feed_.reachedEnd()) return;
    watchPageScroll();
    // The view the card is seen through: the page's, or else the window.
    QWidget* view = pageArea_ ? pageArea_->viewport() : window();
    // The card's bottom edge in the view's coordinates. In a view 800 px high, an end at 950 is
    // 150 px below the bottom, within the 200 of kPagingExtent, so a page is read; an end at 1100
    // is 300 px below and waits. An end scrolled off above the view gives a negative distance and
    // reads as well.
    const int endInView = mapTo(view, QPoint(0, height())).y();
    if (endInView - view->height() <= kPagingExtent) feed_.loadMore();
}

QWidget* RecentActivityTable::smsWidget(const ProductRequest& request, int size) {
    return new SmsStack(request, size);
}

void RecentActivityTable::go2Req(const ProductRequest& request) {
    RoutingService::routeObserver().force(PageName::statistics);
    const MyBuildContext context = RoutingService::currentContext().value_or(MyBuildContext());
    OrdersPage::RequestOptions options;
    options.req = request;
    options.edit = false;
    options.status = request.status;
    engine::detach(OrdersPage::go2Request(context, options));
}

void RecentActivityTable::open(int row) {
    // The model's request() does not check its row, and calling an empty std::function throws, so
    // both are ruled out here.
    if (row < 0 || row >= model_->rowCount() || !onOpen) return;
    onOpen(model_->request(row));
}

// Shows at most one of the two views. Without requests both are hidden along with the divider,
// leaving the title and the button. The form is kept in tableForm_, so resizeEvent can tell when
// the width has crossed over to the other one.
void RecentActivityTable::chooseForm() {
    tableForm_ = MyBuildContext(this).desktop();
    const bool any = model_->rowCount() > 0;
    divider_->setVisible(any && tableForm_);
    table_->setVisible(any && tableForm_);
    list_->setVisible(any && !tableForm_);
    fitHeights();
}

void RecentActivityTable::fitHeights() {
    // Both views are sized, whichever is showing. An empty table comes to 44 + 0 + 2 = 46 px, but
    // chooseForm has hidden it by then.
    table_->setFixedHeight(kActivityHeaderHeight + model_->rowCount() * ActivityCellDelegate::kRowHeight + 2);
    list_->setFixedHeight(model_->rowCount() * ActivityRowDelegate::kRowHeight + 2);
}

// The order-id column keeps its width unless its label needs more ("N° de
// commande"): the header's labels are bold 13 px with 8 px on each side.
void RecentActivityTable::fitOrderIdColumn() {
    QFont labelFont = table_->horizontalHeader()->font();
    labelFont.setPixelSize(13);
    labelFont.setWeight(QFont::DemiBold);
    const QString label =
        model_->headerData(RecentActivityModel::orderId, Qt::Horizontal, Qt::DisplayRole).toString();
    // The 8 px paddings and 4 px to spare add 20, so a label up to 100 px wide keeps the column at
    // 120, and one of 130 px widens it to 150. Font size, weight and padding repeat the header
    // rule in styleViews and must change together with it.
    const int needed = QFontMetrics(labelFont).horizontalAdvance(label) + 2 * 8 + 4;
    table_->horizontalHeader()->resizeSection(RecentActivityModel::orderId, std::max(kOrderIdWidth, needed));
}

// The colours are written into the sheet as text, so they do not follow the theme by themselves;
// changeEvent builds the sheet again when the palette changes.
void RecentActivityTable::styleViews() {
    const ThemeColors colors = StatisticsStyle::colors();
    const QString sheet =
        QStringLiteral(
            "QTableView, QListView { background: transparent; border: none; }"
            "QHeaderView { background: transparent; border: none; }"
            "QHeaderView::section { background: transparent; color: %1; border: none;"
            " border-bottom: 1px solid %2; font-weight: 600; font-size: 13px; padding: 0px 8px; }")
            .arg(colors.secondaryText.name(), colors.border.name());
    table_->setStyleSheet(sheet);
    list_->setStyleSheet(sheet);
}

void RecentActivityTable::resizeEvent(QResizeEvent* event) {
    StatisticsCard::resizeEvent(event);
    // Rebuilds the form on a real switch alone; fitHeights itself changes the card's height and
    // brings further resizes here.
    if (MyBuildContext(this).desktop() != tableForm_) chooseForm();
    // Laid out at its new height (a page more of rows), the card may still
    // end within view; asked once the page has placed it.
    QTimer::singleShot(0, this, [this] { pageIfNearEnd(); });
}

void RecentActivityTable::showEvent(QShowEvent* event) {
    StatisticsCard::showEvent(event);
    // pageIfNearEnd does nothing while the card is hidden, so a card that got its rows before
    // being shown has to ask again here. The timer waits for the event loop, and is dropped if the
    // card is destroyed first.
    QTimer::singleShot(0, this, [this] { pageIfNearEnd(); });
}

void RecentActivityTable::changeEvent(QEvent* event) {
    StatisticsCard::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) styleViews();
    if (event->type() == QEvent::LanguageChange) {
        model_->retranslate();
        // A longer or shorter translation of the label may need another width.
        fitOrderIdColumn();
    }
}
