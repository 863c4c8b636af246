/*
 * Shows how often stock turned over in a period, as a figure with the period's length beside it
 * and a gauge below. The constructor builds the labels and gauge once, then hands over to setData,
 * which fills them and can be called again for another range. The figure and the gauge both come
 * from the record's optional rate, through two static helpers that settle the missing and NaN
 * cases.
 */
#include "pages/statistics/widgets/turnover_rate_card.h"
#include "widgets/theme_style_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "extensions/my_humanize_options.h"
#include "extensions/my_string.h"
#include "pages/statistics/widgets/gauge_bar.h"
#include "pages/statistics/widgets/statistics_style.h"

namespace {

// How long the period reads: a range of whole local days by its days, so a
// week across a clock change (seven days less an hour) still reads "1 week".
std::chrono::microseconds periodLength(const DateTimeRange& range) {
    using namespace std::chrono_literals;
    const QDateTime start = range.start.toQDateTime();
    // A start off midnight, or an empty or reversed range, gives the plain difference.
    if (start.time() != QTime(0, 0) || !(range.start < range.end)) return range.end.difference(range.start);
    // One microsecond off the end keeps a midnight end from counting the next day: Monday 00:00 to
    // the next Monday 00:00 ends on Sunday, so 6 + 1 = 7 days. A last day covered only in part
    // counts in full.
    const qint64 days = start.date().daysTo(range.end.subtract(1us).toQDateTime().date()) + 1;
    return days * 24h + 1s;
}

}  // namespace

TurnoverRateCard::TurnoverRateCard(const DateTimeRange& range, const StatisticsData& record, QWidget* parent)
    : StatisticsCard(20, parent) {
    setObjectName(QStringLiteral("turnoverRateCard"));
    title_ = new QLabel;
    title_->setFont(StatisticsStyle::font(18, QFont::Bold));
    rate_ = new QLabel;
    rate_->setObjectName(QStringLiteral("turnoverRate"));
    rate_->setFont(StatisticsStyle::displayFont(32));
    period_ = new QLabel;
    period_->setFont(StatisticsStyle::font(14));
    ThemeStyleSheet::setStyleProperty(period_, ThemeStyleSheet::kRoleProperty, "secondaryText");
    gauge_ = new GaugeBar;

    auto* figures = new QHBoxLayout;
    figures->setSpacing(10);
    figures->addWidget(rate_, 0, Qt::AlignBaseline);
    figures->addWidget(period_, 1, Qt::AlignBaseline);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addWidget(title_);
    column->addLayout(figures);
    column->addWidget(gauge_);
    column->addStretch(1);
    setData(range, record);
}

double TurnoverRateCard::gaugeOf(std::optional<double> rate) {
    // NaN must be caught here, as it would pass through clamp unchanged.
    if (!rate || std::isnan(*rate)) return 0;
    // A rate of 4.2 fills 0.42 of the gauge; 15 gives 1.5, held at 1.
    return std::clamp(*rate / kFullRate, 0.0, 1.0);
}

QString TurnoverRateCard::rateText(std::optional<double> rate) {
    if (!rate || !std::isfinite(*rate)) return QStringLiteral("—");
    return QString::number(*rate, 'f', 1) + u'x';
}

void TurnoverRateCard::setData(const DateTimeRange& range, const StatisticsData& record) {
    title_->setText(MyString::tr(QStringLiteral("Inventory Turnover")));
    rate_->setText(rateText(record.turnoverRate()));
    period_->setText(MyHumanizeOptions().formatDuration(periodLength(range)));
    // Read on each call, so new data also picks up the current colour.
    gauge_->setColor(StatisticsStyle::colors().secondary);
    gauge_->setFraction(gaugeOf(record.turnoverRate()));
}

QString TurnoverRateCard::rateLabelText() const {
    return rate_->text();
}

QString TurnoverRateCard::periodText() const {
    return period_->text();
}
