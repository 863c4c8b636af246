#pragma once

#include <QColor>
#include <QList>
#include <QLocale>

class QCalendarWidget;

// A calendar's week as the region of the interface language keeps it: the
// day it starts on and its weekend (Friday and Saturday in Algeria, Saturday
// and Sunday in France and the United States).
namespace CalendarWeek {

// The days of the week that are not working days.
QList<Qt::DayOfWeek> weekendOf(const QLocale& locale);

// Starts the calendar's weeks on the locale's first day and marks its weekend
// days, and only those, in the given colour.
void apply(QCalendarWidget& calendar, const QLocale& locale, const QColor& weekend);

}  // namespace CalendarWeek
