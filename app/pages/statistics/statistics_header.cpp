/*
 * Builds the statistics page's top bar once and reshapes it in place for wide and narrow windows.
 * The constructor creates all the parts and setWide() shows or hides them, so hidden ones still
 * receive updates. setRange() feeds the range label and the selector, while clicks and time-frame
 * choices go out through the callbacks given at construction.
 */
#include "pages/statistics/statistics_header.h"
#include "widgets/theme_style_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "pages/statistics/export_button.h"
#include "pages/statistics/range_text.h"
#include "pages/statistics/timeframe_selector.h"
#include "pages/statistics/widgets/statistics_style.h"
#include "shared/drawer_button.h"
#include "utils/app_icons.h"

StatisticsHeader::StatisticsHeader(const DateTimeRange& range, std::function<void()> onPickDate,
                                   std::function<void()> onExport, bool wide,
                                   std::function<void(int)> onTimeframe, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("statisticsHeader"));
    // Narrow windows have no drawer beside the page: this button slides it in.
    menu_ = new DrawerButton;
    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("statisticsTitle"));
    subtitle_ = new QLabel;
    subtitle_->setFont(StatisticsStyle::font(14));
    ThemeStyleSheet::setStyleProperty(subtitle_, ThemeStyleSheet::kRoleProperty, "secondaryText");
    range_ = new QLabel;
    range_->setFont(StatisticsStyle::font(12, QFont::Bold));
    // AlignTrailing follows the layout direction, so right-to-left languages get the text at the
    // left.
    range_->setAlignment(Qt::AlignVCenter | Qt::AlignTrailing);

    calendar_ = new QPushButton;
    calendar_->setObjectName(QStringLiteral("calendarButton"));
    calendar_->setFixedSize(44, 44);
    calendar_->setCursor(Qt::PointingHandCursor);
    calendar_->setIcon(AppIcons::icon(AppIcons::Name::calendarToday, Qt::white, 22));
    calendar_->setIconSize({22, 22});
    calendar_->setStyleSheet(
        QStringLiteral("QPushButton { border-radius: 12px; padding: 0px; min-height: 44px; }"));
    connect(calendar_, &QPushButton::clicked, this, [onPickDate] {
        // Calling an empty std::function throws, so without an action the click does nothing.
        if (onPickDate) onPickDate();
    });
    selector_ = new TimeframeSelector(range, std::move(onTimeframe), true);
    selector_->setFixedWidth(300);
    export_ = new ExportButton(std::move(onExport));

    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    // The stretches above and below keep the words centred in the bar, also when the subtitle is
    // hidden.
    words->addStretch(1);
    words->addWidget(title_);
    words->addWidget(subtitle_);
    words->addStretch(1);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(16);
    row->addWidget(menu_);
    // The words take the spare width, which pushes the parts after them to the far end.
    row->addLayout(words, 1);
    row->addWidget(range_);
    row->addWidget(calendar_);
    row->addWidget(selector_);
    row->addWidget(export_);
    // These run last: setRange() needs the label and the selector, and setWide() shows parts that
    // must already sit in this widget, as a shown widget without a parent becomes a window of its
    // own.
    setRange(range);
    setWide(wide);
}

void StatisticsHeader::setRange(const DateTimeRange& range) {
    range_->setText(RangeText::header(range));
    selector_->setRange(range);
}

QString StatisticsHeader::rangeText() const {
    return range_->text();
}

void StatisticsHeader::setWide(bool wide) {
    wide_ = wide;
    setFixedHeight(wide ? kWideHeight : kNarrowHeight);
    title_->setFont(wide ? StatisticsStyle::displayFont(28)
                         : StatisticsStyle::displayFont(20, QFont::DemiBold));
    // A hidden widget takes no room or spacing in the row, so the words widen into its place.
    for (QWidget* part : std::initializer_list<QWidget*>{subtitle_, range_, selector_, export_})
        part->setVisible(wide);
    menu_->setVisible(!wide);
    if (auto* row = static_cast<QHBoxLayout*>(layout()))
        row->setContentsMargins(wide ? 24 : 16, 0, wide ? 24 : 12, 0);
    retranslate();
    update();
}

// The range label is left out here; its text takes the current language when setRange() runs.
void StatisticsHeader::retranslate() {
    title_->setText(MyString::tr(QStringLiteral("Statistics Overview")));
    subtitle_->setText(
        MyString::tr(QStringLiteral("Real-time data visualization of your store performance")));
    export_->retranslate();
}

void StatisticsHeader::paintEvent(QPaintEvent* /*event*/) {
    StatisticsStyle::paintTopBar(this, wide_);
}
