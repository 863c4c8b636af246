#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

#include "engine/async/subscription.h"
#include "engine/async/value_subject.h"
#include "mixin/my_build_context.h"
#include "models/product.h"
#include "routing/router_state.h"
#include "shared/list/entity_list_model.h"
#include "shared/list/foot_room_list_view.h"
#include "shared/list/painter_row_delegate.h"
#include "shared/page_state_bases.h"

class DrawerButton;
class FoldingFab;
class ListMessage;
class ProductSearchField;
class QGridLayout;
class QLabel;
class QListView;
class QPushButton;
class QToolButton;
class SettlingBar;

// All products of the current store as one live list, by name or newest
// first, narrowed on the device by a fuzzy search of the name. A row opens
// the product's editor; an empty store offers the sample products. On the
// desktop the routed editor (or, with none open, the add button) stands
// beside the list in the other half; elsewhere the add button floats over
// the list for managers and above.
class StoragePageState : public StoragePageStateBase {
    Q_OBJECT
public:
    // Rows are painted 130 high; the paging measures by it.
    static constexpr double kRowHeight = 130;
    // The location's query item that asks the list to search its text.
    inline static const QString kSearchQuery = QStringLiteral("search");

    StoragePageState(QWidget* detail, QWidget* parent = nullptr);
    ~StoragePageState() override;

    // By name when true, else newest first; by name at first, not kept across runs.
    bool abc() const { return abc_; }
    // How many chunks of the list have come; none before its first.
    int arrivedChunks() const { return int(chunks.size()); }
    // The product open in the editor: the route's "prodId".
    QString prodId() const;

    QLabel* title() const { return title_; }
    QToolButton* orderButton() const { return orderButton_; }
    ProductSearchField* searchField() const { return searchField_; }
    SettlingBar* progressBar() const { return progress_; }
    QListView* listView() const { return view_; }
    const EntityListModel<Product>& model() const { return model_; }
    ListMessage* endMessage() const { return endMessage_; }
    ListMessage* emptyMessage() const { return emptyMessage_; }
    QPushButton* addDefaultButton() const { return addDefault_; }
    ListMessage* errorMessage() const { return errorMessage_; }
    // Null where the page offers none.
    QPushButton* addButton() const;
    QWidget* detailHalf() const { return detailHalf_; }

protected:
    void setRouterState(const RouterState& state);

    double tailHeigh() const override { return kRowHeight; }
    engine::Stream<QList<Product>> getStream(int size, const std::optional<Product>& cursor,
                                             const std::optional<Product>& before) override;
    void build2() override;
    bool onNotification(const ScrollNotification& notification) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeListPage();
    QWidget* makeAppBar();
    QWidget* makeListArea();
    QWidget* makeEmptyColumn(QWidget* parent);
    void flipOrder();
    void applyOrderIcon();
    void selectOpenProduct();

    bool abc_ = true;
    // The settled search text, which the live list is narrowed by.
    engine::ValueSubject<QString> searchText_{QString()};
    std::optional<RouterState> routerState_;
    // The search the location last asked for, applied once.
    std::optional<QString> askedSearch_;
    EntityListModel<Product> model_;
    PainterRowDelegate<Product> delegate_;
    DrawerButton* drawer_ = nullptr;
    QLabel* title_ = nullptr;
    QToolButton* orderButton_ = nullptr;
    ProductSearchField* searchField_ = nullptr;
    SettlingBar* progress_ = nullptr;
    FootRoomListView* view_ = nullptr;
    QGridLayout* listGrid_ = nullptr;
    ListMessage* endMessage_ = nullptr;
    QWidget* emptyColumn_ = nullptr;
    QPushButton* addDefault_ = nullptr;
    ListMessage* emptyMessage_ = nullptr;
    ListMessage* errorMessage_ = nullptr;
    QWidget* fabBox_ = nullptr;
    FoldingFab* fab_ = nullptr;
    QWidget* detailHalf_ = nullptr;
    engine::Subscription storeWatch_;
};

// The page of the products route and of the product editor's route beside
// it on the desktop.
class StoragePage : public StoragePageState, public RoutedContent {
    Q_OBJECT
public:
    StoragePage(const RouterState& state, QWidget* detail, const QString& pageKey);

    const QString& pageKey() const { return pageKey_; }
    void didUpdateRouterState(const RouterState& state) override { setRouterState(state); }

    // Opens the editor of the product, or of a new one in the store's
    // currency (the user's by network address when the store has none). On
    // mobile screens it is pushed and this completes with the product it
    // closes with; elsewhere the router goes there and this completes at once
    // with nothing.
    static QCoro::Task<std::optional<Product>> go2Product(MyBuildContext context,
                                                          std::optional<Product> prod = std::nullopt);
    // The context is taken by value here and by the page opener: they use
    // it after they first wait, when a caller's temporary is gone.
    // Asks in an error toast whether to delete the product. True once a
    // confirmed delete succeeded; false when it was not confirmed or failed
    // (the service shows the failure), so the asking page stays.
    static QCoro::Task<bool> ask2DeleteProduct(MyBuildContext context, Product product);
    // Deletes the product; once it is gone, leaves the page of the context
    // and says so in an information toast.
    static QCoro::Task<bool> _deleteProduct(MyBuildContext context, Product product);
    // "Add product": opens the editor of a new product. Its label folds with scrollPos.
    static QPushButton* floatingButton();
    // How far the add buttons' labels show: 1 at the top of the list, 0 from
    // 200 units of scrolling on. One value for every products page.
    static engine::ValueSubject<double>& scrollPos();

private:
    QString pageKey_;
};
