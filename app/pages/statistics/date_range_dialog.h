#pragma once

#include <qcoro/qcorotask.h>
#include <QDate>
#include <QDialog>
#include <optional>
#include <utility>

#include "mixin/my_build_context.h"

class QCalendarWidget;
class QLabel;
class QPushButton;

// Picks a span of days on a calendar: the first click sets the first day,
// the second the last (in either order). Days from 1 January 2000 to today.
class DateRangeDialog : public QDialog {
public:
    using Days = std::pair<QDate, QDate>;

    static constexpr int kMaxSide = 672;

    DateRangeDialog(const Days& initial, QWidget* parent = nullptr);

    // The picked first and last days; none until both are set.
    std::optional<Days> picked() const;
    // Clicks a day, as the user does.
    void clickDay(const QDate& day);
    QCalendarWidget* calendar() const { return calendar_; }
    QPushButton* confirmButton() const { return confirm_; }

    // Opens the picker over the context's window and gives the days picked,
    // or none when it is cancelled (or its window goes).
    static QCoro::Task<std::optional<Days>> pick(MyBuildContext context, Days initial);

private:
    void showPicked();

    QDate first_;
    QDate last_;
    QCalendarWidget* calendar_;
    QLabel* summary_;
    QPushButton* confirm_;
};
