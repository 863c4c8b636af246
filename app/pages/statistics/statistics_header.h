#pragma once

#include <QWidget>
#include <functional>

#include "extensions/date_time_range.h"

class DrawerButton;
class ExportButton;
class QLabel;
class QPushButton;
class QToolButton;
class TimeframeSelector;

// The statistics page's top bar. Wide: the title and its subtitle at the
// start; at the end the range on two lines, the calendar button, the time-
// frame selector and the export button. Narrow: the drawer's menu button,
// the title and the calendar button.
class StatisticsHeader : public QWidget {
public:
    static constexpr int kWideHeight = 76;
    static constexpr int kNarrowHeight = 56;

    StatisticsHeader(const DateTimeRange& range, std::function<void()> onPickDate,
                     std::function<void()> onExport, bool wide, std::function<void(int days)> onTimeframe,
                     QWidget* parent = nullptr);

    void setRange(const DateTimeRange& range);
    void setWide(bool wide);
    void retranslate();

    bool wide() const { return wide_; }
    QString rangeText() const;
    QPushButton* calendarButton() const { return calendar_; }
    DrawerButton* menuButton() const { return menu_; }
    TimeframeSelector* selector() const { return selector_; }
    ExportButton* exportButton() const { return export_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool wide_ = false;
    DrawerButton* menu_;
    QLabel* title_;
    QLabel* subtitle_;
    QLabel* range_;
    QPushButton* calendar_;
    TimeframeSelector* selector_;
    ExportButton* export_;
};
