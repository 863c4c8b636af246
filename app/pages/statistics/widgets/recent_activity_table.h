#pragma once

#include <QColor>
#include <QPointer>
#include <functional>
#include <optional>

#include "models/product_request.h"
#include "pages/statistics/widgets/recent_activity_feed.h"
#include "pages/statistics/widgets/statistics_card.h"
#include "services/statistics/statistics_data.h"

class QFrame;
class QLabel;
class QListView;
class QPushButton;
class QAbstractScrollArea;
class QTableView;
class RecentActivityModel;

// The requests of a period in a card headed "Recent Activity": a table on
// wide screens, a list of rows on others. Every request is shown (the page
// scrolls, not the card), read a page at a time as the page scrolls near the
// card's end; choosing one opens it.
class RecentActivityTable : public StatisticsCard {
public:
    explicit RecentActivityTable(const StatisticsData& record, std::optional<QColor> cardColor = std::nullopt,
                                 QWidget* parent = nullptr);

    void setRecord(const StatisticsData& record);

    // The reminder stack of a request in a box of that size.
    static QWidget* smsWidget(const ProductRequest& request, int size = 22);
    // Opens the request's page, with the statistics page to come back to.
    static void go2Req(const ProductRequest& request);

    // Runs when a row is chosen; go2Req unless replaced (tests).
    std::function<void(const ProductRequest&)> onOpen = &RecentActivityTable::go2Req;

    bool tableForm() const { return tableForm_; }
    QTableView* table() const { return table_; }
    QListView* list() const { return list_; }
    QPushButton* viewAllButton() const { return viewAll_; }
    RecentActivityModel* model() const { return model_; }
    const RecentActivityFeed& feed() const { return feed_; }

    // How close the card's end may come to the bottom of the page's view
    // before the next page is read.
    static constexpr int kPagingExtent = 200;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void chooseForm();
    void fitHeights();
    void styleViews();
    void fitOrderIdColumn();
    void open(int row);
    void showRequests(const QList<ProductRequest>& requests);
    // Reads the next page when the card's end is in or near the page's view.
    void pageIfNearEnd();
    void watchPageScroll();

    bool tableForm_ = false;
    RecentActivityModel* model_;
    QLabel* title_;
    QPushButton* viewAll_;
    QFrame* divider_;
    QTableView* table_;
    QListView* list_;
    RecentActivityFeed feed_;
    QPointer<QAbstractScrollArea> pageArea_;  // the page's scrolling view, once found
};
