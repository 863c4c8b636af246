/*
 * Turns a statistics range into the words shown for it. Both range texts step inward from the two
 * ends and then use shortDate(), which asks ICU for the language's pattern and lets DateFormater
 * fill it in. They differ in language, digits and separator.
 */
#include "pages/statistics/range_text.h"

#include <unicode/dtptngen.h>

#include <chrono>
#include <memory>

#include "extensions/date_formater.h"
#include "extensions/my_date_time.h"
#include "extensions/my_string.h"
#include "utils/local_s.h"

using namespace std::chrono_literals;

namespace {

// The language's own pattern for the "yMMMd" skeleton; the English one when
// the language has none.
QString shortPattern(const QString& languageCode) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(
        icu::Locale(languageCode.toLatin1().constData()), status));
    // When ICU fails to give a generator, the fixed English pattern still yields a date.
    if (U_FAILURE(status) || !generator) return QStringLiteral("MMM d, y");
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"yMMMd"), status);
    if (U_FAILURE(status)) return QStringLiteral("MMM d, y");
    // ICU's buffer need not end in a null, so the length goes with it.
    return QString::fromUtf16(pattern.getBuffer(), pattern.length());
}

}  // namespace

QString RangeText::shortDate(const engine::DateTime& date, const QString& languageCode) {
    return DateFormater(shortPattern(languageCode), languageCode).format(date);
}

QString RangeText::header(const DateTimeRange& range) {
    // A range from 2 March 00:00 to 4 March 00:00 becomes 2 March 01:00 to 3 March 23:00, so the
    // excluded end day is not named.
    const engine::DateTime start = range.start.add(1h), end = range.end.subtract(1h);
    const QString language = LocalS::languageCode();
    const QString first = MyString::toArabicNumbers(shortDate(start, language));
    if (MyDateTime::isSameDayDate(start, end)) return first;
    return first + u'\n' + MyString::toArabicNumbers(shortDate(end, language));
}

QString RangeText::selector(const DateTimeRange& range) {
    const engine::DateTime start = range.start.add(1h), end = range.end.subtract(1h);
    const QString language = QStringLiteral("en_US");
    if (MyDateTime::isSameDayDate(start, end)) return shortDate(start, language);
    return shortDate(start, language) + QStringLiteral(" - ") + shortDate(end, language);
}
