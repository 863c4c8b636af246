#include "pages/home/request_status_card.h"
#include "widgets/theme_style_sheet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "extensions/num_extensions.h"
#include "pages/statistics/widgets/inventory_status_card.h"
#include "pages/statistics/widgets/ring_chart.h"
#include "pages/statistics/widgets/statistics_style.h"
#include "shared/rounded_surface.h"

using namespace std::chrono_literals;

RequestStatusCard::RequestStatusCard(const StatisticsData& record, bool tablet, const QColor& background,
                                     QWidget* parent)
    : QWidget(parent), record_(record), tablet_(tablet), background_(background) {
    setObjectName(QStringLiteral("requestStatusCard"));
    heading_ = new QLabel;
    heading_->setFont(StatisticsStyle::font(18, QFont::Bold));
    box_ = new RoundedSurface;
    pie_ = new RingChart;
    pie_->setObjectName(QStringLiteral("requestStatusPie"));
    pie_->setFixedHeight(240);
    pie_->setChangeTime(150ms);
    legend_ = new QVBoxLayout;
    auto* inside = new QVBoxLayout(box_);
    inside->setContentsMargins(16, 16, 16, 16);
    inside->setSpacing(16);
    inside->addWidget(pie_);
    inside->addLayout(legend_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(heading_);
    column->addWidget(box_);
    fill();
}

void RequestStatusCard::setData(const StatisticsData& record, bool tablet, const QColor& background) {
    const bool same = requestsStatus(record) == requestsStatus() &&
                      record.allValidRequestsCount() == record_.allValidRequestsCount() &&
                      tablet == tablet_ && background == background_;
    record_ = record;
    if (same) return;
    tablet_ = tablet;
    background_ = background;
    fill();
}

QList<InventoryStatusData> RequestStatusCard::requestsStatus(const StatisticsData& record) {
    const qint64 total = record.allValidRequestsCount();
    const qint64 expired = record.expiredRequestsCount();
    const qint64 expiring = record.expiringRequestsCount();
    return {InventoryStatusData::calculate(expired, ExpirationStatus::expired, total),
            InventoryStatusData::calculate(expiring, ExpirationStatus::warning, total),
            InventoryStatusData::calculate(total - expired - expiring, ExpirationStatus::stable, total)};
}

QList<InventoryStatusData> RequestStatusCard::requestsStatus() const {
    return requestsStatus(record_);
}

QWidget* RequestStatusCard::statusBadge(const InventoryStatusData& entry) {
    return new StatusRow(entry);
}

QWidget* RequestStatusCard::ministatusBadge(const InventoryStatusData& entry) {
    auto* badge = new QWidget;
    badge->setObjectName(QStringLiteral("ministatusBadge"));
    auto* count = new QLabel(NumExtensions::format(entry.count));
    count->setObjectName(QStringLiteral("ministatusCount"));
    count->setFont(StatisticsStyle::font(12, QFont::Bold));
    count->setAlignment(Qt::AlignCenter);
    count->setMinimumWidth(24);
    count->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 6px; padding: 2px 6px;")
                             .arg(entry.status.color().name()));
    // A long level name takes a second line rather than lose its end.
    auto* name = new QLabel(entry.status.tr());
    name->setWordWrap(true);
    name->setFont(StatisticsStyle::font(13, QFont::Medium));
    auto* row = new QHBoxLayout(badge);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(count, 0, Qt::AlignVCenter);
    row->addWidget(name, 1);
    return badge;
}

QList<QWidget*> RequestStatusCard::legend() const {
    QList<QWidget*> entries;
    for (int i = 0; i < legend_->count(); ++i)
        if (QWidget* entry = legend_->itemAt(i)->widget()) entries << entry;
    return entries;
}

void RequestStatusCard::fill() {
    heading_->setText(MyString::tr(QStringLiteral("Requests Status")));
    box_->colour = background_;
    box_->update();
    const QList<InventoryStatusData> entries = requestsStatus();
    QList<RingChart::Section> sections;
    for (const InventoryStatusData& entry : entries)
        sections << RingChart::Section{entry.count > 0 ? entry.share : 0, entry.status.color(),
                                       NumExtensions::format(entry.count), entry.status.tr()};
    pie_->setSections(sections);
    pie_->setCenter(NumExtensions::format(record_.allValidRequestsCount()),
                    MyString::tr(QStringLiteral("Total Items")));

    while (QLayoutItem* item = legend_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    legend_->setDirection(tablet_ ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    legend_->setSpacing(tablet_ ? 2 : 8);
    for (const InventoryStatusData& entry : entries)
        legend_->addWidget(tablet_ ? statusBadge(entry) : ministatusBadge(entry), 1);
}

void RequestStatusCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) fill();
}
