#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

#include "mixin/my_build_context.h"
#include "services/statistics/statistics_data.h"

class QLabel;
class QLayout;
class QPushButton;

// A coloured call to action counting expired or soon-expiring products or
// requests, whose "View List" button leads to where they are handled. It
// rises while the pointer is over it and enters with a fade and a short
// slide. Made only through the named constructors.
class StatisticsBanner : public QWidget {
public:
    enum class Kind { productExpiringSoon, productExpired, requestsExpiringSoon, requestExpired };

    static constexpr QRgb kAmber = 0xFFFFB600;
    static constexpr QRgb kRed = 0xFFFF3A30;
    static constexpr int kEnterMs = 400;
    // Room around the face for its shadow.
    static constexpr int kShadow = 10;
    // Narrower faces give the title the whole width.
    static constexpr int kStackedWidth = 440;

    static StatisticsBanner* productExpiringSoon(const MyBuildContext& context, const StatisticsData& record);
    static StatisticsBanner* productExpired(const MyBuildContext& context, const StatisticsData& record);
    static StatisticsBanner* requestsExpiringSoon(const MyBuildContext& context,
                                                  const StatisticsData& record);
    static StatisticsBanner* requestExpired(const MyBuildContext& context, const StatisticsData& record);
    // The four in their order (products expiring, expired, requests expiring,
    // expired), hidden until their record counts something, in the layout.
    static QList<StatisticsBanner*> all(const MyBuildContext& context, const StatisticsData& record,
                                        QLayout* into);

    // The count this banner's kind takes from a record.
    static qint64 countOf(Kind kind, const StatisticsData& record);
    // Where each banner leads: the products page, or the board's done requests.
    static void goToProducts();
    static void goToDoneRequests();

    // Shows the record's count, in the interface language of now.
    void setRecord(const StatisticsData& record);

    Kind kind() const { return kind_; }
    qint64 count() const { return count_; }
    QString title() const;
    QString subtitle() const;
    QColor color() const { return color_; }
    QPushButton* viewListButton() const { return viewList_; }
    bool stacked() const { return stacked_; }
    bool hovered() const { return hovered_; }
    // Runs when "View List" is pressed; tests replace it.
    std::function<void()> action;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    StatisticsBanner(Kind kind, QColor color);
    QRect faceRect() const;
    void placeFace();
    void setStacked(bool stacked);

    Kind kind_;
    QColor color_;
    qint64 count_ = 0;
    bool hovered_ = false;
    bool entered_ = false;
    QWidget* face_;
    QLabel* titleLabel_;
    QLabel* subtitleLabel_;
    QPushButton* viewList_;
    class QGridLayout* grid_;
    bool stacked_ = false;
    QVariantAnimation entrance_;
};
