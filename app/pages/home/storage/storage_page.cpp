#include "pages/home/storage/storage_page.h"

#include <QEvent>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "pages/detail_half.h"
#include "pages/home/storage/product_search_field.h"
#include "pages/home/storage/product_source.h"
#include "pages/settings/settling_bar.h"
#include "routing/navigator.h"
#include "services/store_service.h"
#include "shared/drawer_button.h"
#include "shared/folding_fab.h"
#include "shared/home/scan_button.h"
#include "shared/list/list_message.h"
#include "shared/list/list_page_parts.h"
#include "shared/list/product_row_painter.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kStorageAppBarHeight = 56;
constexpr int kStorageOrderIconSize = 24;
// The list's progress bar fades in and out this fast.
constexpr int kStorageProgressFadeMs = 200;
// Rows keep this much room at each side.
constexpr int kStorageRowSides = 6;

}  // namespace

StoragePageState::StoragePageState(QWidget* detail, QWidget* parent)
    : StoragePageStateBase(parent),
      model_(this, ProductRowPainter::samePainting),
      delegate_(std::make_shared<ProductRowPainter>(), ProductRowPainter::kRowHeight, this) {
    setObjectName(QStringLiteral("StoragePage"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    model_.setDisplayText(&ProductRowPainter::displayText);
    model_.setToolTipText(&ProductRowPainter::toolTipText);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QWidget* listPage = makeListPage();
    // Ignored widths share the row by stretch alone: two equal halves.
    listPage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(listPage, 1);
    detailHalf_ = makeDetailHalf(this, detail);
    row->addWidget(detailHalf_, 1);
    detailHalf_->hide();
    // "Add default product" needs a store: it follows the current one.
    storeWatch_ = StoreService::store().stream().listen([this](const std::optional<Store>&) { setState(); });
}

StoragePageState::~StoragePageState() {
    // The detail belongs to the router: while its keeper lives, it goes back
    // there; once the whole router is going, it goes with the page.
    Navigator::rescueKept(this);
}

QWidget* StoragePageState::makeListPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("storageListPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeAppBar());
    progress_ = new SettlingBar(page);
    progress_->setFadeDuration(kStorageProgressFadeMs);
    column->addWidget(progress_);
    searchField_ = new ProductSearchField(page);
    // A new text narrows the live list as it stands: no restart, no query.
    connect(searchField_, &ProductSearchField::settledTextChanged, this,
            [this](const QString& text) { searchText_.add(text); });
    column->addWidget(searchField_);
    column->addSpacing(20);
    column->addWidget(makeListArea(), 1);
    return page;
}

QWidget* StoragePageState::makeAppBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setFixedHeight(kStorageAppBarHeight);
    drawer_ = new DrawerButton(this);
    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("storageTitle"));
    title_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("appBarTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setText(MyString::tr("Storage"));
    orderButton_ = new QToolButton;
    orderButton_->setObjectName(QStringLiteral("storageOrderButton"));
    orderButton_->setAutoRaise(true);
    orderButton_->setCursor(Qt::PointingHandCursor);
    orderButton_->setIconSize(QSize(kStorageOrderIconSize, kStorageOrderIconSize));
    connect(orderButton_, &QToolButton::clicked, this, &StoragePageState::flipOrder);
    applyOrderIcon();
    // Both sides take equal room, so the title stands in the middle.
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(12, 0, 12, 0);
    grid->addWidget(drawer_, 0, 0, Qt::AlignLeading | Qt::AlignVCenter);
    grid->addWidget(title_, 0, 1, Qt::AlignCenter);
    grid->addWidget(orderButton_, 0, 2, Qt::AlignTrailing | Qt::AlignVCenter);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    return bar;
}

QWidget* StoragePageState::makeListArea() {
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("storageListArea"));
    view_ = ListPageParts::listView(area, QStringLiteral("storageList"));
    delegate_.install(view_);
    view_->setModel(&model_);
    delegate_.onActivated = [this](int row) {
        engine::detach(StoragePage::go2Product(MyBuildContext(this), model_.itemAt(row)));
    };
    connect(&model_, &QAbstractItemModel::modelReset, this, &StoragePageState::selectOpenProduct);
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &StoragePageState::selectOpenProduct);

    endMessage_ = new ListMessage(ListMessage::Form::compact, area);
    endMessage_->setObjectName(QStringLiteral("storageEndMessage"));
    endMessage_->setIcon(AppIcons::addProduct);
    endMessage_->setColor(palette().color(QPalette::Disabled, QPalette::WindowText));
    endMessage_->setTextKey(QStringLiteral("The last product"));
    emptyColumn_ = makeEmptyColumn(area);
    errorMessage_ = ListPageParts::errorMessage(area, QStringLiteral("storageErrorMessage"));

    fab_ = static_cast<FoldingFab*>(StoragePage::floatingButton());
    // Shown on narrower screens only.
    fabBox_ = ListPageParts::fabBox(area, fab_);

    // One cell: the end message under the rows' last, the other messages
    // and the add button over the rows.
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(kStorageRowSides, 0, kStorageRowSides, 0);
    grid->setSpacing(0);
    grid->addWidget(view_, 0, 0);
    grid->addWidget(endMessage_, 1, 0);
    grid->addWidget(emptyColumn_, 0, 0, Qt::AlignCenter);
    grid->addWidget(errorMessage_, 0, 0, Qt::AlignCenter);
    grid->addWidget(fabBox_, 0, 0, 3, 1, Qt::AlignBottom | Qt::AlignTrailing);
    grid->setRowStretch(0, 1);
    listGrid_ = grid;
    return area;
}

QWidget* StoragePageState::makeEmptyColumn(QWidget* parent) {
    auto* column = new QWidget(parent);
    column->setObjectName(QStringLiteral("storageEmptyColumn"));
    addDefault_ = new QPushButton(column);
    addDefault_->setObjectName(QStringLiteral("addDefaultProductButton"));
    addDefault_->setCursor(Qt::PointingHandCursor);
    addDefault_->setText(MyString::tr("Add default product"));
    // Not awaited: the samples come through the live list, and a refusal
    // ("no permission" below admins) only reaches the log.
    connect(addDefault_, &QPushButton::clicked, this, [] {
        if (const std::optional<Store> store = StoreService::store().value().value_or(std::nullopt))
            engine::detach(StoreService::newStoreProducts(*store));
    });
    emptyMessage_ = new ListMessage(ListMessage::Form::full, column);
    emptyMessage_->setObjectName(QStringLiteral("storageEmptyMessage"));
    emptyMessage_->setIcon(AppIcons::Name::inbox);
    emptyMessage_->setTextKey(QStringLiteral("Empty List"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(addDefault_, 0, Qt::AlignHCenter);
    layout->addWidget(emptyMessage_, 0, Qt::AlignHCenter);
    return column;
}

QString StoragePageState::prodId() const {
    return routerState_ ? routerState_->pathParameters.value(QStringLiteral("prodId")) : QString();
}

QPushButton* StoragePageState::addButton() const {
    return fab_;
}

void StoragePageState::setRouterState(const RouterState& state) {
    routerState_ = state;
    // A search asked from elsewhere (the home bar's) is the list's search,
    // once: the location keeps it while the user searches something else.
    const std::optional<QString> asked = state.hasQueryItem(kSearchQuery)
                                             ? std::optional<QString>(state.queryParameter(kSearchQuery))
                                             : std::nullopt;
    if (asked && asked != askedSearch_) searchField_->search(*asked);
    askedSearch_ = asked;
    selectOpenProduct();
}

engine::Stream<QList<Product>> StoragePageState::getStream(int, const std::optional<Product>& cursor,
                                                           const std::optional<Product>&) {
    return productsPage(abc_, searchText_.stream().distinct(), cursor);
}

void StoragePageState::flipOrder() {
    // While the list loads the restart waits: the flipped order applies to the next load.
    abc_ = !abc_;
    applyOrderIcon();
    if (!loading) refresh();
}

void StoragePageState::applyOrderIcon() {
    const QColor primary = ThemeService::baseTheme().colors.primary;
    orderButton_->setIcon(
        AppIcons::icon(abc_ ? AppIcons::Name::timer : AppIcons::Name::abc, primary, kStorageOrderIconSize));
}

void StoragePageState::build2() {
    model_.follow(chunks, restarts());
    const bool onDesktop = desktop();
    const bool firstPageEmpty = chunks.empty() || chunks.front().isEmpty();
    progress_->setWaiting(loading);
    endMessage_->setVisible(!loading && !isEmpty() && reachedEnd);
    emptyColumn_->setVisible(firstPageEmpty && !error);
    // The samples are for a store without any product: a search that finds nothing is no empty store.
    addDefault_->setVisible(searchText_.value().value_or(QString()).isEmpty() &&
                            StoreService::store().value().value_or(std::nullopt).has_value());
    errorMessage_->setVisible(error);
    const bool floatingAdd = !onDesktop && MyBuildContext::manager();
    fabBox_->setVisible(floatingAdd);
    // The end message stands above the floating buttons (the add button, the
    // home shell's scan button), not under them; without it the rows keep
    // the desktop's scan button's room under their last.
    const bool endShown = endMessage_->isVisibleTo(this);
    const int buttonsRoom = onDesktop ? ScanButton::kFloatingRoom : fabBox_->sizeHint().height();
    listGrid_->setRowMinimumHeight(2, endShown ? buttonsRoom : 0);
    view_->setFootRoom(onDesktop && !endShown ? buttonsRoom : 0);
    drawer_->setVisible(mobile());
    detailHalf_->setVisible(onDesktop);
    selectOpenProduct();
}

void StoragePageState::selectOpenProduct() {
    if (!view_) return;
    const QString open = prodId();
    for (int row = 0; row < model_.rowCount(); ++row)
        if (!open.isEmpty() && model_.idAt(row) == open) {
            view_->selectionModel()->select(model_.index(row), QItemSelectionModel::ClearAndSelect);
            return;
        }
    view_->selectionModel()->clearSelection();
}

bool StoragePageState::onNotification(const ScrollNotification& notification) {
    if (!desktop()) StoragePage::scrollPos().add(std::clamp(1 - notification.pixels / 200, 0.0, 1.0));
    _onNotification(notification);
    return true;
}

void StoragePageState::changeEvent(QEvent* event) {
    // Changes can come while the constructor is still making the parts.
    if (event->type() == QEvent::LanguageChange && addDefault_) {
        title_->setText(MyString::tr("Storage"));
        addDefault_->setText(MyString::tr("Add default product"));
    }
    if (event->type() == QEvent::PaletteChange && orderButton_) applyOrderIcon();
    StoragePageStateBase::changeEvent(event);
}

StoragePage::StoragePage(const RouterState& state, QWidget* detail, const QString& pageKey)
    : StoragePageState(detail), pageKey_(pageKey) {
    setRouterState(state);
}
