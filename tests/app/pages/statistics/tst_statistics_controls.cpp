#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>
#include <chrono>
#include <memory>
#include <variant>

#include "extensions/date_time_range_extension.h"
#include "extensions/my_date_time.h"
#include "extensions/my_humanize_options.h"
#include "extensions/my_string.h"
#include "extensions/num_extensions.h"
#include "pages/statistics/range_text.h"
#include "pages/statistics/timeframe_selector.h"
#include "pages/statistics/widgets/change_pill.h"
#include "pages/statistics/widgets/chart_legend.h"
#include "pages/statistics/widgets/financial_trend_chart.h"
#include "pages/statistics/widgets/inventory_status_card.h"
#include "pages/statistics/widgets/kpi_card.h"
#include "pages/statistics/widgets/ring_chart.h"
#include "pages/statistics/widgets/rolling_counter.h"
#include "pages/statistics/widgets/statistics_banner.h"
#include "pages/statistics/widgets/trend_plot.h"
#include "pages/statistics/widgets/turnover_rate_card.h"
#include "shared/sms_stack.h"
#include "shared/text/plain_tool_tip.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/temporary_backend.h"
#include "utils/assets.h"

using namespace std::chrono_literals;
using Fields = StatisticsData::Fields;
using engine::DateTime;

namespace {

SalesData point(const engine::DateTime& date, double sales, double cost) {
    return SalesData{date, sales, cost, sales * 1.19, sales - cost};
}

QList<SalesData> trendOf(const QList<double>& sales, const QList<double>& costs) {
    QList<SalesData> trend;
    const engine::DateTime start = engine::DateTime::local(2026, 3, 1);
    for (qsizetype i = 0; i < sales.size(); ++i)
        trend << point(start.add(std::chrono::hours(24 * i)), sales[i], costs.value(i));
    return trend;
}

// The value a card shows, with each counter read as the number it rolls to.
QString shownValue(const KpiCard& card) {
    QString text;
    for (QWidget* piece : card.valuePieces()) {
        if (auto* counter = dynamic_cast<RollingCounter*>(piece))
            text += counter->text();
        else
            text += static_cast<QLabel*>(piece)->text();
    }
    return text;
}

}  // namespace

// The statistics page's cards and charts, shown in a window, on records made
// in memory and with no store open (so amounts are in US dollars).
class StatisticsControlsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TemporaryBackend> backend_;
    std::unique_ptr<testing::AppServicesFixture> services_;
    std::unique_ptr<QWidget> window_;

    template <class W>
    W* show(W* widget, QSize size = {900, 600}) {
        window_ = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window_.get());
        column->addWidget(widget);
        column->addStretch();
        window_->resize(size);
        window_->show();
        return widget;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        backend_ = std::make_unique<testing::TemporaryBackend>();
        services_ = std::make_unique<testing::AppServicesFixture>();
    }
    void cleanup() { window_.reset(); }
    void cleanupTestCase() {
        services_.reset();
        backend_.reset();
    }

    // The change badge: red and falling below 0, green otherwise, empty
    // without an earlier figure to compare with.
    void changeBadgeFollowsTheChange_data() {
        QTest::addColumn<qint64>("before");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<bool>("comparable");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("falling");
        QTest::newRow("fall of a fifth") << qint64(5) << qint64(4) << true << "-20 %" << true;
        QTest::newRow("no change") << qint64(4) << qint64(4) << true << "0 %" << false;
        QTest::newRow("rise of a quarter") << qint64(4) << qint64(5) << true << "25 %" << false;
        QTest::newRow("nothing before") << qint64(0) << qint64(7) << true << "" << false;
        QTest::newRow("no earlier record") << qint64(0) << qint64(7) << false << "" << false;
    }
    void changeBadgeFollowsTheChange() {
        QFETCH(qint64, before);
        QFETCH(qint64, now);
        QFETCH(bool, comparable);
        QFETCH(QString, text);
        QFETCH(bool, falling);
        const std::optional<StatisticsData> previous =
            comparable ? std::optional(StatisticsData::empty(Fields{.totalOrders = before})) : std::nullopt;
        KpiCard* card = show(KpiCard::totalOrdersCard(
            MyBuildContext(), StatisticsData::empty(Fields{.totalOrders = now}), Qt::red, previous));
        QCOMPARE(card->pill()->text(), text);
        QCOMPARE(card->pill()->falling(), falling);
        QCOMPARE(card->pill()->color(), falling ? QColor(0xF44336) : QColor(0x4CAF50));
        // Nothing to compare with: no badge at all.
        QCOMPARE(card->pill()->isVisibleTo(card), !text.isEmpty());
        QCOMPARE(shownValue(*card), QString::number(now));
    }

    // Each card reads its own figure, and the money cards write it in the
    // compact currency form with its numbers rolling to the nearest whole.
    void cardsShowTheirFigures() {
        const StatisticsData record = StatisticsData::empty(Fields{.totalSales = 12'500,
                                                                   .netProfit = -300,
                                                                   .clientsCount = 42,
                                                                   .stockValue = 999.5,
                                                                   .activeOrders = 3,
                                                                   .cancelledOrders = 2,
                                                                   .avgDeliveryTime = -90min});
        const MyBuildContext context;
        const QList<std::pair<KpiCard*, QString>> cases{
            {KpiCard::saltesCard(context, record, Qt::red, std::nullopt),
             NumExtensions::formatTotal(12'500, "USD")},
            {KpiCard::netProfitCard(context, record, Qt::red, std::nullopt),
             NumExtensions::formatTotal(-300, "USD")},
            {KpiCard::clientsCard(context, record, std::nullopt), "42"},
            {KpiCard::stockCard(context, record, std::nullopt), NumExtensions::formatTotal(999.5, "USD")},
            {KpiCard::activeOrdersCard(context, record, std::nullopt), "3"},
            {KpiCard::cancelledOrdersCard(context, record, std::nullopt), "2"},
            // A done date before the creation date: the size of the mean counts.
            {KpiCard::avgDeliveryTimeCard(context, record, std::nullopt),
             MyHumanizeOptions().formatDuration(90min)},
        };
        for (const auto& [card, expected] : cases) {
            std::unique_ptr<KpiCard> owned(card);
            QCOMPARE(card->valueText(), expected);
            // Counters stand for the numbers, rounded to the nearest whole.
            QString rounded;
            for (const MyString::TextOrNumber& part : MyString::extractNumbers(expected)) {
                if (const auto* words = std::get_if<QString>(&part))
                    rounded += *words;
                else if (const auto* whole = std::get_if<qlonglong>(&part))
                    rounded += QString::number(*whole);
                else
                    rounded += QString::number(std::llround(std::get<double>(part)));
            }
            QCOMPARE(shownValue(*card), rounded);
        }
        // No request done yet: still a time, not a blank.
        std::unique_ptr<KpiCard> undelivered(
            KpiCard::avgDeliveryTimeCard(context, StatisticsData::empty(), std::nullopt));
        QVERIFY(!undelivered->valueText().isEmpty());
        QCOMPARE(shownValue(*undelivered).left(1), QString("0"));

        const QString twoPhrases = MyString::tr("Cancelled") + " - " + MyString::tr("Refused requests");
        std::unique_ptr<KpiCard> cancelled(KpiCard::cancelledOrdersCard(context, record, std::nullopt));
        QCOMPARE(cancelled->title(), twoPhrases);
    }

    // The rolling digits stand on the baseline of the words beside them,
    // though the words' line is taller (the marks that set the amount apart).
    void valueDigitsStandOnTheWordsBaseline() {
        KpiCard* card = show(KpiCard::saltesCard(
            MyBuildContext(), StatisticsData::empty(Fields{.totalSales = 14'000}), Qt::red, std::nullopt));
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        const QList<QWidget*> pieces = card->valuePieces();
        QCOMPARE(pieces.size(), 3);  // "$", 14, "K"
        QVERIFY(dynamic_cast<RollingCounter*>(pieces[1]));
        const QImage image = card->grab().toImage();
        const QColor paper = image.pixelColor(pieces[1]->mapTo(card, QPoint(0, 0)));
        // The lowest row of a piece with ink on it: the baseline of letters
        // and digits without descenders.
        const auto lowestInk = [&](QWidget* piece) {
            const QRect box(piece->mapTo(card, QPoint(0, 0)), piece->size());
            for (int y = box.bottom(); y >= box.top(); --y)
                for (int x = box.left(); x <= box.right(); ++x)
                    if (std::abs(image.pixelColor(x, y).lightness() - paper.lightness()) > 120) return y;
            return -1;
        };
        const int digits = lowestInk(pieces[1]);
        QVERIFY(digits > 0);
        QVERIFY2(std::abs(lowestInk(pieces[2]) - digits) <= 1,
                 qPrintable(QStringLiteral("K at %1, digits at %2").arg(lowestInk(pieces[2])).arg(digits)));
    }

    // A new figure rolls there over 300 ms and keeps the counter widgets.
    void countersRollToTheNewFigure() {
        KpiCard* card = show(KpiCard::clientsCard(
            MyBuildContext(), StatisticsData::empty(Fields{.clientsCount = 5}), std::nullopt));
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        auto* counter = dynamic_cast<RollingCounter*>(card->valuePieces().value(0));
        QVERIFY(counter);
        card->setRecords(StatisticsData::empty(Fields{.clientsCount = 120}), std::nullopt);
        QCOMPARE(card->valuePieces().value(0), counter);
        QVERIFY(counter->rolling());
        QCOMPARE(counter->text(), QString("120"));
        QTRY_VERIFY_WITH_TIMEOUT(!counter->rolling(), 2000);

        RollingCounter alone;
        alone.setValue(12.5, false);
        QCOMPARE(alone.value(), 13);
        alone.setValue(-3.4, false);
        QCOMPARE(alone.text(), QString("-3"));
    }

    // Titles count, and each banner leads where its items are handled.
    void bannersCountAndLead() {
        const StatisticsData record = StatisticsData::empty(Fields{.expiringProductsCount = 1,
                                                                   .expiredProductsCount = 2,
                                                                   .expiringRequestsCount = 0,
                                                                   .expiredRequestsCount = 3});
        const MyBuildContext context;
        std::unique_ptr<StatisticsBanner> expired(StatisticsBanner::requestExpired(context, record));
        QCOMPARE(expired->title(), "3 " + MyString::tr("Expired Requests"));
        QCOMPARE(expired->color(), QColor(0xFF3A30));
        std::unique_ptr<StatisticsBanner> soon(StatisticsBanner::productExpiringSoon(context, record));
        QCOMPARE(soon->count(), 1);
        QCOMPARE(soon->color(), QColor(0xFFB600));
        std::unique_ptr<StatisticsBanner> none(StatisticsBanner::requestsExpiringSoon(context, record));
        QCOMPARE(none->count(), 0);

        int pressed = 0;
        StatisticsBanner* banner = show(StatisticsBanner::productExpired(context, record), {600, 200});
        banner->action = [&] { ++pressed; };
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // Pressing the banner's face does nothing; "View List" runs the action.
        QTest::mouseClick(banner, Qt::LeftButton, {}, QPoint(40, 40));
        QCOMPARE(pressed, 0);
        QTRY_VERIFY(banner->viewListButton()->isVisible());
        QTest::mouseClick(banner->viewListButton(), Qt::LeftButton);
        QCOMPARE(pressed, 1);
    }

    // The inventory ring: a section per slice sized by its share, the total in the middle.
    void inventoryRingAddsTheSlices() {
        const qint64 total = 12;
        const StatisticsData record = StatisticsData::empty(
            Fields{.inventoryStatus = {InventoryStatusData::calculate(2, ExpirationStatus::expired, total),
                                       InventoryStatusData::calculate(3, ExpirationStatus::warning, total),
                                       InventoryStatusData::calculate(7, ExpirationStatus::stable, total)}});
        InventoryStatusCard* card = show(new InventoryStatusCard(record));
        QCOMPARE(card->total(), 12);
        QCOMPARE(card->ring()->figure(), QString("12"));
        const QList<double> sweeps = card->ring()->sweeps();
        QCOMPARE(sweeps.size(), 3);
        QCOMPARE(sweeps[0], 360.0 / 6);
        QCOMPARE(sweeps[1], 360.0 / 4);
        QCOMPARE(sweeps[2], 360.0 * 7 / 12);
        QCOMPARE(card->rows().size(), 3);
        QCOMPARE(card->rows()[1]->name(), ExpirationStatus(ExpirationStatus::warning).tr());
        QCOMPARE(card->rows()[2]->countText(), MyString::tr("items_count", {{"count", "7"}}));

        // The empty record: no section, a total of 0 and no row.
        card->setRecord(StatisticsData::empty());
        QVERIFY(card->ring()->sweeps().isEmpty());
        QCOMPARE(card->ring()->figure(), QString("0"));
        QVERIFY(card->rows().isEmpty());

        // Shares of an empty store draw nothing; shares past a whole are fitted into the ring.
        RingChart ring;
        ring.setSections({{0, Qt::red}, {std::nan(""), Qt::blue}, {0.75, Qt::green}, {0.75, Qt::gray}});
        QCOMPARE(ring.sweeps(), QList<double>({180.0, 180.0}));
    }

    // Badges stand outside the ring by the middle of their arcs and name
    // their level on hover; a change of shares grows from the old ones.
    void ringBadgesStandOutsideAndShareChangesRun() {
        RingChart ring;
        ring.resize(240, 240);
        ring.setChangeTime(150ms);
        ring.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ring));
        ring.setSections({{0.25, Qt::red, "1", "Expired"},
                          {0, Qt::yellow, "0", "Warning"},
                          {0.75, Qt::green, "3", "Stable"}});
        QTRY_VERIFY(!ring.changing());
        const QList<QRectF> badges = ring.badgeRects();
        QCOMPARE(badges.size(), 2);
        const QPointF centre = QRectF(ring.rect()).center();
        // The first arc runs from twelve to three o'clock: its badge stands up and to the right.
        QVERIFY(badges[0].center().x() > centre.x() && badges[0].center().y() < centre.y());
        for (const QRectF& badge : badges)
            QVERIFY(QLineF(centre, badge.center()).length() > (240 - 2 * RingChart::kBadgeRoom) / 2.0);

        QHelpEvent hover(QEvent::ToolTip, badges[1].center().toPoint(),
                         ring.mapToGlobal(badges[1].center().toPoint()));
        QApplication::sendEvent(&ring, &hover);
        QTRY_COMPARE(QToolTip::text(), PlainToolTip::of("Stable"));

        ring.setSections({{0.5, Qt::red, "2", "Expired"},
                          {0, Qt::yellow, "0", "Warning"},
                          {0.5, Qt::green, "2", "Stable"}});
        QVERIFY(ring.changing());
        QCOMPARE(ring.sweeps(), QList<double>({180.0, 180.0}));
        QTRY_VERIFY(!ring.changing());
    }

    // The rate with one decimal, the gauge full at 10, and no made-up figure without a rate.
    void turnoverShowsTheComputedRate_data() {
        QTest::addColumn<std::optional<double>>("rate");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("gauge");
        QTest::newRow("4.2") << std::optional<double>(4.2) << "4.2x" << 0.42;
        QTest::newRow("15: full") << std::optional<double>(15) << "15.0x" << 1.0;
        QTest::newRow("0.5") << std::optional<double>(0.5) << "0.5x" << 0.05;
        QTest::newRow("no stock value") << std::optional<double>() << "—" << 0.0;
    }
    void turnoverShowsTheComputedRate() {
        QFETCH(std::optional<double>, rate);
        QFETCH(QString, text);
        QFETCH(double, gauge);
        const StatisticsData record =
            StatisticsData::empty().copyWith(StatisticsData::Changes{.turnoverRate = rate});
        const engine::DateTime end = engine::DateTime::local(2026, 3, 8);
        const DateTimeRange week{end.subtract(604'801s), end};
        TurnoverRateCard* card = show(new TurnoverRateCard(week, record));
        QCOMPARE(card->rateLabelText(), text);
        QCOMPARE(TurnoverRateCard::gaugeOf(rate), gauge);
        QCOMPARE(card->periodText(), MyHumanizeOptions().formatDuration(604'801s));
    }

    // A range of whole days reads by the local days it covers: a week across
    // the clock change, seven days less an hour, is a week, not six days.
    void turnoverPeriodReadsTheDays_data() {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("after");
        QTest::addColumn<QString>("period");
        QTest::newRow("a day") << QDate(2026, 3, 8) << QDate(2026, 3, 9) << "1 day";
        QTest::newRow("a week") << QDate(2026, 3, 2) << QDate(2026, 3, 9) << "1 week";
        QTest::newRow("a week across the spring change")
            << QDate(2026, 3, 26) << QDate(2026, 4, 2) << "1 week";
        QTest::newRow("the day of 23 hours") << QDate(2026, 3, 29) << QDate(2026, 3, 30) << "1 day";
    }
    void turnoverPeriodReadsTheDays() {
        QFETCH(QDate, first);
        QFETCH(QDate, after);
        QFETCH(QString, period);
        const testing::ScopedTimeZone paris("Europe/Paris");
        const DateTimeRange range{DateTime::local(first.year(), first.month(), first.day()),
                                  DateTime::local(after.year(), after.month(), after.day())};
        TurnoverRateCard* card = show(new TurnoverRateCard(range, StatisticsData::empty()));
        QCOMPARE(card->periodText(), period);
    }

    // Points along the bottom: hours for a day, days for a week; none without points.
    void trendLabelsFollowTheRange() {
        const engine::DateTime end = engine::DateTime::local(2026, 3, 8, 15, 20);
        const DateTimeRange day{end.subtract(24h), end};
        const DateTimeRange week{end.subtract(604'801s), end};
        QList<SalesData> hourly;
        for (const engine::DateTime& date : DateTimeRangeExtension::dates(day)) hourly << point(date, 10, 4);
        FinancialTrendChart* chart =
            show(new FinancialTrendChart(StatisticsData::empty(Fields{.salesTrend = hourly}), day, true));
        QCOMPARE(chart->plot()->pointCount(), 25);
        QCOMPARE(chart->plot()->bottomLabel(0), MyDateTime::formatedGraphHoure(hourly[0].date));
        QCOMPARE(chart->plot()->height(), FinancialTrendChart::kWideHeight);

        QList<SalesData> daily;
        for (const engine::DateTime& date : DateTimeRangeExtension::dates(week)) daily << point(date, 10, 4);
        chart->setData(StatisticsData::empty(Fields{.salesTrend = daily}), week, false);
        QCOMPARE(chart->plot()->pointCount(), 8);
        QCOMPARE(chart->plot()->bottomLabel(7), MyDateTime::formatedGraphDay(daily[7].date));
        QCOMPARE(chart->plot()->height(), FinancialTrendChart::kNarrowHeight);
        // Labels never crowd: the ones drawn fit side by side in the plot.
        window_->resize(360, 600);
        QTRY_VERIFY(chart->plot()->width() < 360);
        const QList<std::pair<int, QString>> labels = chart->plot()->bottomLabels();
        QVERIFY(!labels.isEmpty() && labels.size() <= 8);
        // The latest day always has its name.
        QCOMPARE(labels.last().first, 7);
        QCOMPARE(labels.last().second, MyDateTime::formatedGraphDay(daily[7].date));

        chart->setData(StatisticsData::empty(), week, true);
        QCOMPARE(chart->plot()->pointCount(), 0);
        QVERIFY(chart->plot()->bottomLabels().isEmpty());
        for (const TrendPlot::Line& line : chart->plot()->lines())
            QVERIFY(chart->plot()->linePath(line).isEmpty());
        QCOMPARE(chart->legends().size(), 3);
        QCOMPARE(chart->legends()[0]->text(), MyString::tr("Revenue"));
    }

    // Whatever the values, curves and areas stay inside the plot, and the
    // scale holds every value with 0 on it.
    void trendStaysInsideThePlot_data() {
        QTest::addColumn<QList<double>>("sales");
        QTest::addColumn<QList<double>>("costs");
        QTest::newRow("all zero") << QList<double>{0, 0, 0} << QList<double>{0, 0, 0};
        QTest::newRow("one point") << QList<double>{500} << QList<double>{200};
        QTest::newRow("losses") << QList<double>{100, -4000, 250, 0} << QList<double>{300, 0, 9000, 10};
        QTest::newRow("spike") << QList<double>{0, 0, 1e9, 0, 0} << QList<double>{0, 0, 0, 0, 0};
        QTest::newRow("beyond any store") << QList<double>{1e300, -1e300, 5} << QList<double>{0, 0, 0};
        QTest::newRow("not numbers") << QList<double>{std::nan(""), HUGE_VAL, 3} << QList<double>{1, 2, 3};
    }
    void trendStaysInsideThePlot() {
        QFETCH(QList<double>, sales);
        QFETCH(QList<double>, costs);
        const QList<SalesData> trend = trendOf(sales, costs);
        const DateTimeRange range{trend.first().date, trend.last().date.add(24h)};
        FinancialTrendChart* chart =
            show(new FinancialTrendChart(StatisticsData::empty(Fields{.salesTrend = trend}), range, true));
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        TrendPlot* plot = chart->plot();
        const QRectF plotRect = plot->plotRect();
        // Flat curves have no height: compare edges, not areas.
        const auto within = [&](const QRectF& box) {
            return box.left() >= plotRect.left() - 0.5 && box.right() <= plotRect.right() + 0.5 &&
                   box.top() >= plotRect.top() - 0.5 && box.bottom() <= plotRect.bottom() + 0.5;
        };
        QVERIFY(plot->rect().contains(plotRect.toRect()));
        for (const TrendPlot::Line& line : plot->lines()) {
            QVERIFY(!plot->linePath(line).isEmpty());
            QVERIFY2(within(plot->linePath(line).boundingRect()), qPrintable(line.legend));
            QVERIFY(plot->areaPath(line).isEmpty() || within(plot->areaPath(line).boundingRect()));
        }
        const TrendPlot::Scale scale = plot->scale();
        QVERIFY(std::isfinite(scale.min) && std::isfinite(scale.max) && scale.max > scale.min);
        QVERIFY(scale.min <= 0 && scale.max >= 0);
        QVERIFY(scale.ticks().size() >= 2 && scale.ticks().size() <= 12);
        // The one-point chart stands in the middle.
        if (trend.size() == 1) QCOMPARE(plot->mapPoint(0, 0).x(), plot->plotRect().center().x());
    }

    // Pointing at the chart shows the amounts of the nearest point, in the lines' colours.
    void tooltipShowsTheNearestPoint() {
        const QList<SalesData> trend = trendOf({100, 200, 300}, {50, 60, 70});
        const DateTimeRange range{trend.first().date, trend.last().date.add(24h)};
        FinancialTrendChart* chart =
            show(new FinancialTrendChart(StatisticsData::empty(Fields{.salesTrend = trend}), range, true));
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        TrendPlot* plot = chart->plot();
        QTest::mouseMove(plot, plot->mapPoint(2, 300).toPoint() + QPoint(-3, 0));
        QTRY_COMPARE(plot->hoveredPoint(), std::optional<int>(2));
        const auto rows = plot->tooltipLines();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].first, NumExtensions::formatTotal(300.0, "USD"));
        QCOMPARE(rows[1].first, NumExtensions::formatTotal(70.0, "USD"));
        QCOMPARE(rows[2].first, NumExtensions::formatTotal(230.0, "USD"));
        QCOMPARE(rows[2].second, QColor(0x4CAF50));
    }

    // Reminders stack oldest first and on top, 5 pixels apart from the start edge.
    void remindersStackByDate() {
        ProductRequest reminded;
        reminded.sms.sms = {{DateTime::local(2026, 5, 1), SIMProvider::mobilis},
                            {DateTime::local(2026, 5, 3), SIMProvider::djezzy},
                            {DateTime::local(2026, 5, 2), SIMProvider::whatsapp}};
        const QList<SmsStack::Circle> lor =
            SmsStack::circles(reminded.sms, QRect(0, 0, 22, 22), Qt::LeftToRight);
        QCOMPARE(lor.size(), 3);
        QCOMPARE((QList<int>{lor[0].rect.left(), lor[1].rect.left(), lor[2].rect.left()}),
                 (QList<int>{0, 5, 10}));
        QCOMPARE((QList<int>{lor[0].sent.toQDateTime().date().day(), lor[1].sent.toQDateTime().date().day(),
                             lor[2].sent.toQDateTime().date().day()}),
                 (QList<int>{1, 2, 3}));
        QCOMPARE(lor[2].channel, SIMProvider(SIMProvider::djezzy));
        // Where circles overlap, the earliest is the one pointed at.
        QCOMPARE(SmsStack::sentAt(reminded.sms, QRect(0, 0, 22, 22), Qt::LeftToRight, QPoint(12, 11)),
                 std::optional(DateTime::local(2026, 5, 1)));
        QCOMPARE(SmsStack::sentAt(reminded.sms, QRect(0, 0, 22, 22), Qt::LeftToRight, QPoint(30, 11)),
                 std::optional(DateTime::local(2026, 5, 3)));
        // Right to left, the stack grows leftwards from the box's right edge.
        const QList<SmsStack::Circle> rol =
            SmsStack::circles(reminded.sms, QRect(10, 0, 22, 22), Qt::RightToLeft);
        QCOMPARE((QList<int>{rol[0].rect.right(), rol[1].rect.right(), rol[2].rect.right()}),
                 (QList<int>{31, 26, 21}));

        SmsStack none(ProductRequest{}, 30);
        QCOMPARE(none.sizeHint(), QSize(30, 30));
        QVERIFY(SmsStack::circles(none.sms(), QRect(0, 0, 30, 30), Qt::LeftToRight).isEmpty());
    }

    // The segment whose days match the local days the range covers, its end
    // the next day's; none after most picked ranges. A week across the clock
    // change, seven days less an hour, is still a week.
    void timeframeMatchesWholeDays_data() {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("after");
        QTest::addColumn<std::optional<int>>("selected");
        QTest::newRow("a day") << QDate(2026, 3, 8) << QDate(2026, 3, 9) << std::optional<int>(1);
        QTest::newRow("a week") << QDate(2026, 3, 2) << QDate(2026, 3, 9) << std::optional<int>(7);
        QTest::newRow("a week across the spring change")
            << QDate(2026, 3, 26) << QDate(2026, 4, 2) << std::optional<int>(7);
        QTest::newRow("six days") << QDate(2026, 3, 3) << QDate(2026, 3, 9) << std::optional<int>();
        QTest::newRow("30 days") << QDate(2026, 2, 7) << QDate(2026, 3, 9) << std::optional<int>(30);
        QTest::newRow("365 days") << QDate(2025, 3, 9) << QDate(2026, 3, 9) << std::optional<int>(365);
    }
    void timeframeMatchesWholeDays() {
        QFETCH(QDate, first);
        QFETCH(QDate, after);
        QFETCH(std::optional<int>, selected);
        const testing::ScopedTimeZone paris("Europe/Paris");
        const DateTimeRange range{DateTime::local(first.year(), first.month(), first.day()),
                                  DateTime::local(after.year(), after.month(), after.day())};
        TimeframeSelector selector(range, {}, true);
        QCOMPARE(selector.selectedDays(), selected);
    }

    // Range texts name the days an hour in from each end: one date when they are one day.
    void rangeTextsNameTheDays() {
        const DateTimeRange days{DateTime::local(2026, 3, 2), DateTime::local(2026, 3, 8)};
        QCOMPARE(RangeText::selector(days), QString("Mar 2, 2026 - Mar 7, 2026"));
        QCOMPARE(RangeText::header(days).count(u'\n'), 1);
        const DateTimeRange oneDay{DateTime::local(2026, 3, 2), DateTime::local(2026, 3, 3)};
        QCOMPARE(RangeText::selector(oneDay), QString("Mar 2, 2026"));
        QVERIFY(!RangeText::header(oneDay).contains(u'\n'));
    }
};

QTEST_MAIN(StatisticsControlsTest)
#include "tst_statistics_controls.moc"
