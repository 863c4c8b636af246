#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include "services/statistics/inventory_status_data.h"
#include "services/statistics/statistics_data.h"

class QBoxLayout;
class QLabel;
class RingChart;
class RoundedSurface;

// The day's valid requests by expiry level: a ring of the expired, soon-
// expiring and stable shares with the total in its middle and each level's
// count on a badge outside its arc, then a legend of the three levels, even
// those at 0: rows on a tablet, three small badges side by side elsewhere.
class RequestStatusCard : public QWidget {
public:
    RequestStatusCard(const StatisticsData& record, bool tablet, const QColor& background,
                      QWidget* parent = nullptr);

    void setData(const StatisticsData& record, bool tablet, const QColor& background);

    // Expired, warning and stable, in this order, as shares of the valid requests.
    QList<InventoryStatusData> requestsStatus() const;
    static QList<InventoryStatusData> requestsStatus(const StatisticsData& record);

    RingChart* pie() const { return pie_; }
    bool tablet() const { return tablet_; }
    // The legend's entries as shown.
    QList<QWidget*> legend() const;

    // One legend entry: a square in the level's colour, its name in the free
    // width, and its count of items.
    static QWidget* statusBadge(const InventoryStatusData& entry);
    // One legend entry in a third of a row: the count in white on the level's
    // colour, then the level's name.
    static QWidget* ministatusBadge(const InventoryStatusData& entry);

protected:
    void changeEvent(QEvent* event) override;

private:
    void fill();

    StatisticsData record_;
    bool tablet_;
    QColor background_;
    QLabel* heading_;
    RoundedSurface* box_;
    RingChart* pie_;
    QBoxLayout* legend_;
};
