/*
 * Measures the time between two moments on the calendar and puts it into words. A span holds
 * either years and months or days alone, so days left over after a whole month are dropped, and
 * text() prints just the parts above zero.
 */
#include "printing/certificate_validity.h"

#include <QStringList>

#include "extensions/duration_words.h"
#include "utils/my_locale.h"

CertificateValidity::Span CertificateValidity::between(const engine::DateTime& from,
                                                       const engine::DateTime& to) {
    const QDateTime start = from.toQDateTime();
    const QDateTime end = to.toQDateTime();
    if (end <= start) return {};
    const QDate first = start.date();
    const QDate last = end.date();
    // From 15 January to 14 March the month numbers differ by 2, but two months on is 15 March,
    // past the end, so 1 remains.
    int months = (last.year() - first.year()) * 12 + (last.month() - first.month());
    // A month counts once its day is reached (the 31st reaches the month's end).
    if (months > 0 && first.addMonths(months) > last) --months;
    if (months > 0) return {months / 12, months % 12, 0};
    // Two times on the same date give 0 days, and so an empty text.
    return {0, 0, int(first.daysTo(last))};
}

QString CertificateValidity::text(const engine::DateTime& from, const engine::DateTime& to,
                                  const QLocale& locale) {
    const Span span = between(from, to);
    const QString language = MyLocale::durationLocale(locale);
    QStringList parts;
    const auto add = [&](HumanizeUnit unit, int count) {
        if (count > 0)
            parts << DurationWords::number(language, count) + ' ' +
                         DurationWords::unitWord(language, unit, count);
    };
    add(HumanizeUnit::year, span.years);
    add(HumanizeUnit::month, span.months);
    add(HumanizeUnit::day, span.days);
    return parts.join(QStringLiteral(", "));
}
