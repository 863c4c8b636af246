/*
 * Derives the weekend from a locale's working days and colours it on a Qt calendar.
 */
#include "pages/statistics/calendar_week.h"

#include <QCalendarWidget>
#include <QTextCharFormat>

// Goes from Monday to Sunday, so working days of Sunday to Thursday give Friday, Saturday.
QList<Qt::DayOfWeek> CalendarWeek::weekendOf(const QLocale& locale) {
    const QList<Qt::DayOfWeek> working = locale.weekdays();
    QList<Qt::DayOfWeek> weekend;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        if (!working.contains(Qt::DayOfWeek(day))) weekend << Qt::DayOfWeek(day);
    return weekend;
}

void CalendarWeek::apply(QCalendarWidget& calendar, const QLocale& locale, const QColor& weekend) {
    calendar.setFirstDayOfWeek(locale.firstDayOfWeek());
    // The widget marks Saturday and Sunday in red on its own, whatever the region.
    const QList<Qt::DayOfWeek> off = weekendOf(locale);
    QTextCharFormat marked;
    marked.setForeground(weekend);
    // Sets all seven days, as the empty format is what clears the widget's own red.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        calendar.setWeekdayTextFormat(Qt::DayOfWeek(day),
                                      off.contains(Qt::DayOfWeek(day)) ? marked : QTextCharFormat());
}
