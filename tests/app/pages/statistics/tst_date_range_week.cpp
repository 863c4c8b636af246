/*
 * Opens the date-range dialog once per language row and checks which weekday its calendar starts
 * on and which days it marks as weekend. The language is switched before the dialog is built, so
 * the calendar is set up under that language.
 */
#include <QCalendarWidget>
#include <QTextCharFormat>
#include <QtTest>

#include "pages/statistics/date_range_dialog.h"
#include "tests/support/language_switch.h"

using Days = QList<Qt::DayOfWeek>;
Q_DECLARE_METATYPE(Days)

// The date-range picker's weeks follow the region of the interface language.
class DateRangeWeekTest : public QObject {
    Q_OBJECT

    testing::LanguageSwitch languages_;

private slots:
    void weeksFollowTheInterfaceRegion_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Qt::DayOfWeek>("firstDay");
        QTest::addColumn<Days>("weekend");
        QTest::newRow("English, United States") << "en" << Qt::Sunday << Days{Qt::Saturday, Qt::Sunday};
        QTest::newRow("Arabic, Algeria") << "ar" << Qt::Saturday << Days{Qt::Friday, Qt::Saturday};
        QTest::newRow("French, France") << "fr" << Qt::Monday << Days{Qt::Saturday, Qt::Sunday};
    }
    void weeksFollowTheInterfaceRegion() {
        QFETCH(QString, language);
        QFETCH(Qt::DayOfWeek, firstDay);
        QFETCH(Days, weekend);
        languages_.use(language);
        DateRangeDialog dialog({QDate(2026, 3, 2), QDate(2026, 3, 9)});
        const QCalendarWidget& calendar = *dialog.calendar();
        QCOMPARE(calendar.firstDayOfWeek(), firstDay);
        Days marked;
        // Qt numbers the days from Monday 1 to Sunday 7, and a day counts as marked when its
        // format has a foreground brush. The list comparison below depends on order, so rows name
        // weekend days in this order: Friday 5, then Saturday 6 for Arabic.
        for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
            if (calendar.weekdayTextFormat(Qt::DayOfWeek(day)).hasProperty(QTextFormat::ForegroundBrush))
                marked << Qt::DayOfWeek(day);
        QCOMPARE(marked, weekend);
    }
};

QTEST_MAIN(DateRangeWeekTest)
#include "tst_date_range_week.moc"
