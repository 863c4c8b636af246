/*
 * Shows a record's stock levels as a ring with the total in its middle and a list of rows below.
 * Each setRecord recomputes the total, replaces the ring's sections and builds the rows again, so
 * the three stay in step. Rows take their texts when built, so a new language reaches them with
 * the next setRecord.
 */
#include "pages/statistics/widgets/inventory_status_card.h"
#include "widgets/theme_style_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "pages/statistics/widgets/ring_chart.h"
#include "pages/statistics/widgets/statistics_style.h"

StatusRow::StatusRow(const InventoryStatusData& data, QWidget* parent) : QWidget(parent), data_(data) {
    setObjectName(QStringLiteral("statusRow"));
    auto* square = new QLabel;
    square->setFixedSize(12, 12);
    square->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 3px;").arg(data_.status.color().name()));
    // The local variable hides the method of the same name, so the call needs this->.
    auto* name = new QLabel(this->name());
    name->setFont(StatisticsStyle::font(14, QFont::Medium));
    auto* count = new QLabel(countText());
    count->setFont(StatisticsStyle::font(13));
    ThemeStyleSheet::setStyleProperty(count, ThemeStyleSheet::kRoleProperty, "secondaryText");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    row->addWidget(square);
    row->addWidget(name, 1);
    row->addWidget(count);
}

QString StatusRow::name() const {
    return data_.status.tr();
}

QString StatusRow::countText() const {
    return MyString::tr(QStringLiteral("items_count"),
                        {{QStringLiteral("count"), QString::number(data_.count)}});
}

InventoryStatusCard::InventoryStatusCard(const StatisticsData& record, QWidget* parent)
    : StatisticsCard(20, parent) {
    setObjectName(QStringLiteral("inventoryStatusCard"));
    title_ = new QLabel;
    title_->setFont(StatisticsStyle::font(18, QFont::Bold));
    ring_ = new RingChart;
    ring_->setFixedSize(190, 190);
    rows_ = new QVBoxLayout;
    rows_->setSpacing(2);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addWidget(title_);
    column->addWidget(ring_, 0, Qt::AlignHCenter);
    column->addLayout(rows_);
    column->addStretch(1);
    setRecord(record);
}

void InventoryStatusCard::setRecord(const StatisticsData& record) {
    title_->setText(MyString::tr(QStringLiteral("Inventory Status")));
    // Starts from zero on each call, as the card is reused for new records. Counts of 3, 5 and 2
    // give a total of 10; the ring's shares come from the record and are not derived from this
    // sum.
    total_ = 0;
    QList<RingChart::Section> sections;
    for (const InventoryStatusData& slice : record.inventoryStatus()) {
        total_ += slice.count;
        sections << RingChart::Section{slice.share, slice.status.color()};
    }
    ring_->setSections(sections);
    ring_->setCenter(QString::number(total_), MyString::tr(QStringLiteral("Total Items")));
    // Deleting a layout item does not delete its widget, so both are deleted here; otherwise old
    // rows would stay on the card. Pointers obtained earlier from rows() are invalid after this.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const InventoryStatusData& slice : record.inventoryStatus()) rows_->addWidget(new StatusRow(slice));
}

// Reads the rows back from the layout, in record order, so there is no second list to keep up to
// date. StatusRow has no Q_OBJECT, which rules out qobject_cast.
QList<StatusRow*> InventoryStatusCard::rows() const {
    QList<StatusRow*> found;
    for (int i = 0; i < rows_->count(); ++i)
        if (auto* row = dynamic_cast<StatusRow*>(rows_->itemAt(i)->widget())) found << row;
    return found;
}
