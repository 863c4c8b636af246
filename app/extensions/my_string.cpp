/*
 * Holds the text helpers for translation, digits, reading direction, phone numbers and number
 * extraction. Phone text is first brought to the "+" form, then formatted by PhoneNumberLibrary;
 * formatPhone turns failures into exceptions, and shownPhone catches them to fall back on the
 * stored text. Direction depends on a fixed set of Arabic letters, or on the interface locale for
 * empty text.
 */
#include "extensions/my_string.h"

#include <QRegularExpression>
#include <stdexcept>

#include "utils/local_s.h"
#include "utils/my_locale.h"
#include "utils/phone_number_library.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The letters that mark a text as Arabic; other Arabic-block letters
// (ة, ى, the hamza forms) do not count.
const QString kArabicLetters = u"ابجدهوزحطيكلمنسعفصقرشتثخذضظغء"_s;

// Takes decimal digits of any script and drops the rest, so "٠٥-5" gives "055".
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
    // Prefixes are compared on digits alone, so "00 213-55" becomes "+21355". Other texts, such as
    // one starting with a single 0, keep their form.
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
    // Empty text has no letters to judge by, so an empty input field follows the interface.
    if (text.isEmpty()) return MyLocale::dir(LocalS::locale().value());
    return containsArabic(text) ? Qt::RightToLeft : Qt::LeftToRight;
}

bool MyString::containsArabic(const QString& text) {
    for (const QChar letter : kArabicLetters)
        if (text.contains(letter)) return true;
    return false;
}

QString MyString::isolateLeftToRight(const QString& text) {
    // U+2066 opens a left-to-right isolate and U+2069 closes it; without the closing mark the
    // direction would run on into the following text.
    return QChar(0x2066) + text + QChar(0x2069);
}

QString MyString::isolate(const QString& text) {
    // U+2068 lets the first strong letter inside decide the direction.
    return QChar(0x2068) + text + QChar(0x2069);
}

QString MyString::formatPhone(const QString& phone) {
    const PhoneNumberLibrary::National national =
        PhoneNumberLibrary::instance().formatNational(withPlusPrefix(phone));
    using Failure = PhoneNumberLibrary::National::Failure;
    if (national.failure == Failure::unknownCallingCode)
        throw std::runtime_error(
            ("country calling code not found in phone number " + digitsOf(phone)).toStdString());
    if (national.failure == Failure::notANumber)
        throw std::runtime_error(("not a phone number: " + phone).toStdString());
    QString text = national.text;
    // Numbers of region DZ are shown with a leading 0, added only when the library's text lacks
    // it.
    if (national.region == u"DZ" && !text.startsWith(u'0')) text.prepend(u'0');
    return text;
}

QString MyString::shownPhone(const QString& stored) {
    // Blank text is returned before parsing, so it does not cost an exception.
    if (stored.trimmed().isEmpty()) return stored;
    try {
        return formatPhone(stored);
    } catch (const std::runtime_error&) {
        return stored;
    }
}

QList<MyString::TextOrNumber> MyString::extractNumbers(const QString& text) {
    // [0-9] rather than \d: only the digits 0 to 9 make numbers.
    static const QRegularExpression numberPattern(u"(-?[0-9]+\\.?[0-9]*)"_s);
    // For "x12y3.5" the pieces are "x", 12, "y" and 3.5. Adjacent numbers get no empty text
    // between them: "1-2" gives 1 and -2.
    QList<TextOrNumber> pieces;
    qsizetype end = 0;
    for (const QRegularExpressionMatch& match : numberPattern.globalMatch(text)) {
        if (match.capturedStart() > end) pieces << text.mid(end, match.capturedStart() - end);
        const QString number = match.captured();
        bool fits = false;
        // A point leaves fits false, so "12.0" stays a decimal although its value is whole.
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
