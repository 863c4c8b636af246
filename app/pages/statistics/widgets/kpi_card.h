#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

#include "mixin/my_build_context.h"
#include "pages/statistics/widgets/statistics_card.h"
#include "services/statistics/statistics_data.h"
#include "utils/app_icons.h"

class ChangePill;
class QHBoxLayout;
class QLabel;

// One key figure of a period with its change against the period before:
// an icon on a tinted square and the change pill, the title, then the value,
// whose numbers roll when they change. Made only through the named
// constructors; the page hands each new pair of records to setRecords.
class KpiCard : public StatisticsCard {
public:
    enum class Figure {
        sales,
        netProfit,
        clients,
        stock,
        totalOrders,
        activeOrders,
        cancelledOrders,
        avgDelivery
    };

    static KpiCard* saltesCard(const MyBuildContext& context, const StatisticsData& current,
                               const QColor& color, const std::optional<StatisticsData>& previous);
    static KpiCard* netProfitCard(const MyBuildContext& context, const StatisticsData& current,
                                  const QColor& color, const std::optional<StatisticsData>& previous);
    static KpiCard* clientsCard(const MyBuildContext& context, const StatisticsData& current,
                                const std::optional<StatisticsData>& previous);
    static KpiCard* stockCard(const MyBuildContext& context, const StatisticsData& current,
                              const std::optional<StatisticsData>& previous);
    static KpiCard* totalOrdersCard(const MyBuildContext& context, const StatisticsData& current,
                                    const QColor& color, const std::optional<StatisticsData>& previous);
    static KpiCard* activeOrdersCard(const MyBuildContext& context, const StatisticsData& current,
                                     const std::optional<StatisticsData>& previous);
    static KpiCard* cancelledOrdersCard(const MyBuildContext& context, const StatisticsData& current,
                                        const std::optional<StatisticsData>& previous);
    static KpiCard* avgDeliveryTimeCard(const MyBuildContext& context, const StatisticsData& current,
                                        const std::optional<StatisticsData>& previous);

    // Shows the figure of the current record and its change against the
    // previous one, in the interface language of now.
    void setRecords(const StatisticsData& current, const std::optional<StatisticsData>& previous);
    // What the count of orders is based on, after its title: the statistics
    // page's picked range by default; the home page counts today's.
    void setRangeKey(const QString& key);

    Figure figure() const { return figure_; }
    const QString& title() const { return title_; }
    const QString& valueText() const { return valueText_; }
    const StatisticsData::Change& change() const { return change_; }
    const QColor& accent() const { return accent_; }
    ChangePill* pill() const { return pill_; }
    // The value's pieces as they stand: rolling counters and text labels.
    QList<QWidget*> valuePieces() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    KpiCard(Figure figure, AppIcons::Name icon, const QColor& accent);
    void setValueText(const QString& text);
    void alignBaselines(const QList<QWidget*>& pieces);
    void paintIcon();

    Figure figure_;
    AppIcons::Name icon_;
    QColor accent_;
    QString title_;
    QString valueText_;
    QString rangeKey_ = QStringLiteral("Based on selected range");
    StatisticsData::Change change_;
    QLabel* iconBox_;
    ChangePill* pill_;
    QLabel* titleLabel_;
    QWidget* valueRow_;
    QHBoxLayout* valueLayout_;
};
