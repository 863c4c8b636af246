#pragma once

#include <QList>

#include "pages/statistics/widgets/statistics_card.h"
#include "services/statistics/statistics_data.h"

class QLabel;
class QVBoxLayout;
class RingChart;

// One level of the breakdown: a square in the level's colour, the level's
// name and how many items stand at it.
class StatusRow : public QWidget {
public:
    explicit StatusRow(const InventoryStatusData& data, QWidget* parent = nullptr);

    const InventoryStatusData& data() const { return data_; }
    QString name() const;
    QString countText() const;

private:
    InventoryStatusData data_;
};

// The store's products by expiry level: a ring of the levels' shares with
// the total in its middle, and a row per level under it.
class InventoryStatusCard : public StatisticsCard {
public:
    explicit InventoryStatusCard(const StatisticsData& record, QWidget* parent = nullptr);

    void setRecord(const StatisticsData& record);

    // The sum of the levels' counts.
    qint64 total() const { return total_; }
    RingChart* ring() const { return ring_; }
    QList<StatusRow*> rows() const;

private:
    qint64 total_ = 0;
    QLabel* title_;
    RingChart* ring_;
    QVBoxLayout* rows_;
};
