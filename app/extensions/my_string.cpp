#include "extensions/my_string.h"

#include <phonenumbers/phonenumberutil.h>

#include <QRegularExpression>
#include <stdexcept>

#include "utils/local_s.h"
#include "utils/my_locale.h"

using namespace Qt::Literals::StringLiterals;
using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace {

// The letters that mark a text as Arabic; other Arabic-block letters
// (ة, ى, the hamza forms) do not count.
const QString kArabicLetters = u"ابجدهوزحطيكلمنسعفصقرشتثخذضظغء"_s;

QString digitsOf(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c.isDigit()) digits += QChar(u'0' + c.digitValue());
    return digits;
}

// "00" and "011" are international prefixes like "+".
std::string withPlusPrefix(const QString& phone) {
    const QString text = phone.trimmed();
    if (text.startsWith(u'+')) return text.toStdString();
    const QString digits = digitsOf(text);
    for (const QString& prefix : {u"00"_s, u"011"_s})
        if (digits.startsWith(prefix)) return ('+' + digits.mid(prefix.size())).toStdString();
    return text.toStdString();
}

}  // namespace

QString MyString::tr(const QString& key, const Translator::Params& params, const Translator* translator) {
    return (translator ? *translator : *Translator::current()).translate(key, params);
}

QString MyString::toArabicNumbers(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        const char16_t code = c.unicode();
        if (code >= 0x06F0 && code <= 0x06F9)
            c = QChar(u'0' + (code - 0x06F0));
        else if (code >= 0x0660 && code <= 0x0669)
            c = QChar(u'0' + (code - 0x0660));
    }
    return result;
}

Qt::LayoutDirection MyString::textDir(const QString& text) {
    if (text.isEmpty()) return MyLocale::dir(LocalS::locale().value());
    return containsArabic(text) ? Qt::RightToLeft : Qt::LeftToRight;
}

bool MyString::containsArabic(const QString& text) {
    for (const QChar letter : kArabicLetters)
        if (text.contains(letter)) return true;
    return false;
}

QString MyString::isolateLeftToRight(const QString& text) {
    return QChar(0x2066) + text + QChar(0x2069);
}

QString MyString::isolate(const QString& text) {
    return QChar(0x2068) + text + QChar(0x2069);
}

QString MyString::formatPhone(const QString& phone) {
    const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    const auto error = util.Parse(withPlusPrefix(phone), "ZZ", &number);
    if (error == PhoneNumberUtil::INVALID_COUNTRY_CODE_ERROR)
        throw std::runtime_error(
            ("country calling code not found in phone number " + digitsOf(phone)).toStdString());
    if (error != PhoneNumberUtil::NO_PARSING_ERROR)
        throw std::runtime_error(("not a phone number: " + phone).toStdString());

    // Taken as written at home without its national prefix, the number is
    // formatted in its country's national pattern and the library leaves out
    // the prefix rule ("0$1", "(0$1)", "8 ($1)"). Parse keeps no raw input, so
    // the library has none to fall back to when the pattern rewrites digits
    // (Argentine mobiles gain "15"). A rule that adds no prefix, like
    // Brazil's "($1)", stays.
    number.set_country_code_source(PhoneNumber::FROM_DEFAULT_COUNTRY);
    std::string region;
    util.GetRegionCodeForNumber(number, &region);
    std::string formatted;
    util.FormatInOriginalFormat(number, region, &formatted);
    QString national = QString::fromStdString(formatted);
    if (region == "DZ" && !national.startsWith(u'0')) national.prepend(u'0');
    return national;
}

QList<MyString::TextOrNumber> MyString::extractNumbers(const QString& text) {
    // [0-9] rather than \d: only the digits 0 to 9 make numbers.
    static const QRegularExpression numberPattern(u"(-?[0-9]+\\.?[0-9]*)"_s);
    QList<TextOrNumber> pieces;
    qsizetype end = 0;
    for (const QRegularExpressionMatch& match : numberPattern.globalMatch(text)) {
        if (match.capturedStart() > end) pieces << text.mid(end, match.capturedStart() - end);
        const QString number = match.captured();
        bool fits = false;
        const qlonglong integer = number.contains(u'.') ? 0 : number.toLongLong(&fits);
        // An integer too long for 64 bits is kept as a decimal rather than lost.
        if (fits)
            pieces << integer;
        else
            pieces << number.toDouble();
        end = match.capturedEnd();
    }
    if (end < text.size()) pieces << text.mid(end);
    return pieces;
}
