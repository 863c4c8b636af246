/*
 * Checks form rules as plain values, without widgets: which rule refuses a value first, which
 * message key and placeholder values come back, and how text length is counted. Each row of the
 * large data table names a rule set; rulesNamed() turns the name into a list of validators, and
 * firstFailure() runs that list on the row's value and compares the outcome. Two smaller tests
 * call single validators that read their operand through a callback, and change the captured
 * variable between calls. The last tests go below the validators, to TextLength and EmailAddress,
 * with surrogate pairs and very long addresses.
 */
#include <QtTest>

#include "shared/forms/email_address.h"
#include "shared/forms/text_length.h"
#include "shared/forms/validators.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kEmoji = u"\U0001F600"_s;        // two UTF-16 code units, one code point
const QString kAlef = u"\u0627"_s;             // one Arabic letter
const QString kMeemFatha = u"\u0645\u064E"_s;  // a letter and its vowel mark: two code points

// The rule sets of the forms, by the name the table rows use.
QList<Validator> rulesNamed(const QString& name) {
    // List order decides which message a value gets: an empty quantity is reported as missing
    // rather than as a bad number, because required() stands before numeric(), which refuses empty
    // text too.
    if (name == "required") return {Validators::required()};
    if (name == "email") return {Validators::required(), Validators::email()};
    if (name == "numeric") return {Validators::numeric()};
    if (name == "quantity") return {Validators::required(), Validators::numeric(), Validators::min(0.1)};
    // A request's discount bound, computed in floating point.
    if (name == "discount")
        return {Validators::required(), Validators::numeric(), Validators::min(0),
                Validators::max([] { return 0.7 * 3; })};
    // A price as the editors take it.
    if (name == "price")
        return {Validators::required(), Validators::numeric(), Validators::min(0), Validators::exactAmount()};
    // numeric() refuses empty text by itself, so an optional number needs whenFilled() around its
    // rules; with it an empty year passes, while "19a" still meets numeric() first.
    if (name == "year model")
        return {
            Validators::whenFilled({Validators::numeric(), Validators::max(9999), Validators::min(1000)})};
    // This set and the next share the limit of 50 and differ in the unit alone, so the same text
    // can fail one and pass the other: 26 emoji are 52 UTF-16 units but 26 code points.
    if (name == "name utf16")
        return {Validators::required(), Validators::maxLength(50, LengthUnit::Utf16CodeUnits)};
    if (name == "name code points")
        return {Validators::required(), Validators::maxLength(50, LengthUnit::CodePoints)};
    // The character class rules come before the length rules, so "abcdefg" is refused for its
    // missing capital although it lacks a digit as well. Reordering the list changes the keys that
    // the password rows expect.
    if (name == "password utf16")
        return {Validators::required(),
                Validators::containsUpperCase(),
                Validators::containsLowerCase(),
                Validators::containsDigit(),
                Validators::maxLength(20, LengthUnit::Utf16CodeUnits),
                Validators::minLength(6, LengthUnit::Utf16CodeUnits)};
    if (name == "new password")
        return {Validators::required(), Validators::minLength(6, LengthUnit::CodePoints)};
    if (name == "brand") return {Validators::whenFilled({Validators::maxLength(70, LengthUnit::CodePoints)})};
    if (name == "email when filled") return {Validators::whenFilled({Validators::email()})};
    // A misspelt name in a row aborts the whole run here, instead of letting the row pass against
    // an empty rule list. As qFatal() does not return, the function needs no return value after
    // it.
    qFatal("no rules named %s", qPrintable(name));
}

}  // namespace

class ValidatorsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row: a field's rules, its value, and the message of the first
    // refusal (an empty key when the value passes) with its placeholder values.
    void firstFailure_data() {
        // The columns must be declared in the order in which row() streams its values, with the
        // same types; firstFailure() then fetches them by these names.
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariantMap>("params");
        const QString required = Validators::kRequired;
        // The parameter types convert each argument to its column's type: a string literal given
        // as value reaches the table as a QVariant, which the "value" column requires. Leaving out
        // params means that the message must carry no placeholder values.
        const auto row = [](const char* name, const QString& rules, const QVariant& value, const QString& key,
                            const QVariantMap& params = {}) {
            QTest::newRow(name) << rules << value << key << params;
        };

        row("required: empty", "required", u""_s, required);
        row("required: blanks", "required", u"  \t "_s, required);
        row("required: no value", "required", QVariant(), required);
        // Emptiness is judged by the kind of value: no value at all and a list without elements
        // are both refused, while the map with one entry below passes although it is not text.
        row("required: empty list", "required", QVariantList(), required);
        row("required: text between blanks", "required", u" a "_s, {});
        row("required: a value that is not text", "required", QVariantMap{{u"place_id"_s, 7}}, {});

        const QString email = Validators::kEmail;
        row("email: empty", "email", u""_s, required);
        row("email: plain", "email", u"user@example.com"_s, {});
        row("email: capitals", "email", u"User.Name@Example.COM"_s, {});
        row("email: plus and sub-domains", "email", u"first.last+tag@mail.example.dz"_s, {});
        row("email: one-letter last label", "email", u"a@b.c"_s, {});
        row("email: quoted local part", "email", u"\"john doe\"@example.com"_s, {});
        row("email: Arabic", "email",
            u"\u0645\u0633\u062A\u062E\u062F\u0645@\u0645\u062B\u0627\u0644.\u0627\u0644\u062C\u0632\u0627\u0626\u0631"_s,
            {});
        row("email: no at", "email", u"user.example.com"_s, email);
        row("email: no domain dot", "email", u"user@localhost"_s, email);
        row("email: digit last label", "email", u"user@example.123"_s, email);
        row("email: two at signs", "email", u"user@@example.com"_s, email);
        row("email: double dot in local part", "email", u"first..last@example.com"_s, email);
        row("email: local part starts with a dot", "email", u".user@example.com"_s, email);
        row("email: label starts with a hyphen", "email", u"user@-example.com"_s, email);
        row("email: label ends with a hyphen", "email", u"user@example-.com"_s, email);
        row("email: trailing dot", "email", u"user@example.com."_s, email);
        row("email: blank inside", "email", u"us er@example.com"_s, email);
        // The address is taken as it stands, so a leading blank makes it invalid instead of being
        // trimmed away.
        row("email: blank around", "email", u" user@example.com"_s, email);
        // Three blanks count as not filled, so the email rule is skipped; "user@" in the next row
        // is filled and gets checked.
        row("email when filled: blanks pass", "email when filled", u"   "_s, {});
        row("email when filled: checked when filled", "email when filled", u"user@"_s, email);

        const QString numeric = Validators::kNumeric;
        row("numeric: whole", "numeric", u"12"_s, {});
        row("numeric: decimals", "numeric", u"12.5"_s, {});
        row("numeric: leading point", "numeric", u".5"_s, {});
        row("numeric: point alone", "numeric", u"."_s, numeric);
        row("numeric: empty fails with its own message", "numeric", u""_s, numeric);
        row("numeric: comma", "numeric", u"1,5"_s, numeric);
        row("numeric: infinity", "numeric", u"inf"_s, numeric);
        row("numeric: not a number", "numeric", u"nan"_s, numeric);
        row("quantity: at the minimum", "quantity", u"0.1"_s, {});
        row("quantity: below the minimum", "quantity", u"0.09"_s, Validators::kMin, {{u"min"_s, u"0.1"_s}});
        // In binary floating point 0.7 * 3 comes out just under 2.1, so a strict comparison would
        // refuse "2.1". The bound must accept it, still refuse 2.11, and appear in the message as
        // "2.1" without the rounding digits.
        row("discount: equal to a computed bound", "discount", u"2.1"_s, {});
        row("discount: a hundredth above", "discount", u"2.11"_s, Validators::kMax, {{u"max"_s, u"2.1"_s}});
        row("discount: negative", "discount", u"-1"_s, Validators::kMin, {{u"min"_s, u"0"_s}});
        // Money keeps 13 digits before the point exactly; one more would be stored rounded.
        const QVariantMap largest{{u"max"_s, u"9999999999999.99"_s}};
        row("price: the largest kept exactly", "price", u"9999999999999.99"_s, {});
        row("price: a hundredth above", "price", u"10000000000000"_s, Validators::kMax, largest);
        row("price: one unit above, within a rounding tolerance", "price", u"10000000000000.99"_s,
            Validators::kMax, largest);
        row("price: twenty digits", "price", u"99999999999999999999.99"_s, Validators::kMax, largest);
        // The expected key is that of the upper bound, not of numeric(), which runs earlier in
        // this set: exponent notation counts as a number and is then refused for its size.
        row("price: an exponent", "price", u"1e20"_s, Validators::kMax, largest);
        row("year model: empty passes", "year model", u""_s, {});
        row("year model: letters", "year model", u"19a"_s, numeric);
        row("year model: below", "year model", u"999"_s, Validators::kMin, {{u"min"_s, u"1000"_s}});
        row("year model: above", "year model", u"10000"_s, Validators::kMax, {{u"max"_s, u"9999"_s}});
        row("year model: in range", "year model", u"2019"_s, {});

        // Lengths: UTF-16 code units where the rule says so, code points otherwise.
        const QVariantMap fifty{{u"n"_s, u"50"_s}};
        row("utf16: 50 letters", "name utf16", QString(50, u'a'), {});
        row("utf16: 51 letters", "name utf16", QString(51, u'a'), Validators::kMaxLength, fifty);
        row("utf16: 25 emoji are 50 units", "name utf16", kEmoji.repeated(25), {});
        row("utf16: 26 emoji are 52 units", "name utf16", kEmoji.repeated(26), Validators::kMaxLength, fifty);
        row("code points: 50 emoji", "name code points", kEmoji.repeated(50), {});
        row("code points: 51 emoji", "name code points", kEmoji.repeated(51), Validators::kMaxLength, fifty);
        row("code points: 50 Arabic letters", "name code points", kAlef.repeated(50), {});
        row("code points: 51 Arabic letters", "name code points", kAlef.repeated(51), Validators::kMaxLength,
            fifty);
        // 26 letters each with a vowel mark make 52 code points, over the limit of 50, although a
        // reader sees 26 letters.
        row("code points: vowel marks count", "name code points", kMeemFatha.repeated(26),
            Validators::kMaxLength, fifty);
        row("new password: 5 characters", "new password", u"abcde"_s, Validators::kMinLength,
            {{u"n"_s, u"6"_s}});
        row("new password: any 6 characters", "new password", u"a b c!"_s, {});
        // Three emoji take six UTF-16 units and would reach the minimum if counted that way; in
        // code points they are 3, short of 6.
        row("new password: 3 emoji are 3 characters", "new password", kEmoji.repeated(3),
            Validators::kMinLength, {{u"n"_s, u"6"_s}});
        row("brand: blank passes", "brand", u"  "_s, {});
        row("brand: 71 characters", "brand", QString(71, u'b'), Validators::kMaxLength, {{u"n"_s, u"70"_s}});

        // The account password: the rules in their order.
        row("password: lower case only", "password utf16", u"abcdefg"_s, Validators::kUpperCase);
        row("password: upper case only", "password utf16", u"ABCDEFG"_s, Validators::kLowerCase);
        row("password: no digit", "password utf16", u"Abcdefg"_s, Validators::kDigit);
        row("password: four characters", "password utf16", u"Ab1d"_s, Validators::kMinLength,
            {{u"n"_s, u"6"_s}});
        row("password: six characters", "password utf16", u"Abc123"_s, {});
        // 6 + 15 = 21 units, one over the limit. The text has a capital, a small letter and a
        // digit, so the earlier rules let it through to maxLength().
        row("password: 21 characters", "password utf16", u"Abc123"_s + QString(15, u'x'),
            Validators::kMaxLength, {{u"n"_s, u"20"_s}});
        // 3 letters and digits plus 2 emoji of 2 units each give 7 units, which meets the minimum
        // of 6; counted in code points the 5 would fall short.
        row("password: 5 characters of 7 units", "password utf16", u"Ab1"_s + kEmoji.repeated(2), {});
        // Alef has neither upper nor lower case, so the six letters satisfy neither case rule, and
        // the upper case rule is the first to refuse.
        row("password: Arabic letters are no case", "password utf16", kAlef.repeated(6) + u"1"_s,
            Validators::kUpperCase);
    }
    void firstFailure() {
        QFETCH(QString, rules);
        QFETCH(QVariant, value);
        QFETCH(QString, key);
        QFETCH(QVariantMap, params);
        const std::optional<ValidationMessage> message = Validators::firstFailure(rulesNamed(rules), value);
        // An empty key stands for a value that passes. The failure text reads the key only when a
        // message exists, because an empty optional must not be dereferenced.
        if (key.isEmpty()) {
            QVERIFY2(!message, qPrintable(message ? message->key : QString()));
            return;
        }
        QVERIFY(message);
        QCOMPARE(message->key, key);
        // The row holds its placeholders as a QVariantMap while the message holds
        // Translator::Params, so they are rebuilt with every value as text. Comparing the whole
        // set also catches a placeholder that the row does not name.
        Translator::Params expected;
        for (auto it = params.constBegin(); it != params.constEnd(); ++it)
            expected.insert(it.key(), it->toString());
        QCOMPARE(message->params, expected);
    }

    // The other field's text is read when the rule runs, not when it was made.
    void equalsTextReadsTheOtherTextWhenRun() {
        // The lambda captures this variable by reference, so it must outlive the validator.
        QString password = u"first"_s;
        const Validator confirm =
            Validators::equalsText([&] { return password; }, u"Passwords do not match"_s);
        QVERIFY(!confirm(u"first"_s));
        password = u"second"_s;
        const std::optional<ValidationMessage> message = confirm(u"first"_s);
        QVERIFY(message);
        // The text passed to equalsText() comes back as the message key itself.
        QCOMPARE(message->key, u"Passwords do not match"_s);
        QVERIFY(!confirm(u"second"_s));
    }

    // A bound that follows the page is read at each check.
    void boundsAreReadWhenRun() {
        double lots = 160;
        const Validator atMostLots = Validators::max([&] { return lots; });
        QVERIFY(!atMostLots(u"160"_s));
        QVERIFY(atMostLots(u"161"_s));
        // Zero is a real bound, not a sign for "no limit": 0 passes and 1 is refused. The
        // placeholder must then read "0", not the 160 that held when the rule was made.
        lots = 0;
        QVERIFY(!atMostLots(u"0"_s));
        const std::optional<ValidationMessage> message = atMostLots(u"1"_s);
        QVERIFY(message);
        QCOMPARE(message->params.value(u"max"_s), u"0"_s);
    }

    void lengthUnits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("codeUnits");
        QTest::addColumn<qsizetype>("codePoints");
        // The casts are needed because the type streamed must match the qsizetype column; a bare
        // literal would be an int.
        QTest::newRow("empty") << QString() << qsizetype(0) << qsizetype(0);
        QTest::newRow("latin") << u"abc"_s << qsizetype(3) << qsizetype(3);
        // 2 + 1 + 2 code units, but 3 code points, since each surrogate pair counts once.
        QTest::newRow("emoji") << kEmoji + u"a"_s + kEmoji << qsizetype(5) << qsizetype(3);
        QTest::newRow("Arabic with a vowel mark") << kMeemFatha + kAlef << qsizetype(3) << qsizetype(3);
        // Half a pair followed by an ordinary letter counts as a code point of its own, so both
        // units give 2.
        QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) + u"a"_s << qsizetype(2) << qsizetype(2);
    }
    void lengthUnits() {
        QFETCH(QString, text);
        QFETCH(qsizetype, codeUnits);
        QFETCH(qsizetype, codePoints);
        QCOMPARE(TextLength::of(text, LengthUnit::Utf16CodeUnits), codeUnits);
        QCOMPARE(TextLength::of(text, LengthUnit::CodePoints), codePoints);
    }

    // Long pasted texts that almost match: refused, and in one pass (a
    // backtracking pattern would not finish within the test's time).
    void longNearMissesAreRefused() {
        // Every repeated label ends in a hyphen and the last label is a digit, so about 60,000
        // characters have to be refused.
        QVERIFY(!EmailAddress::isValid(u"user@"_s + u"a-."_s.repeated(20000) + u"1"_s));
        QVERIFY(!EmailAddress::isValid(u"a."_s.repeated(20000) + u"@example.com"_s));
        // The valid counterpart, at about 80,000 characters, has its hyphens inside the labels; it
        // shows that the two texts above are refused for their form and not for their length.
        QVERIFY(EmailAddress::isValid(u"user@"_s + u"a-b."_s.repeated(20000) + u"dz"_s));
    }
};

// A QCoreApplication is enough here, because the rules work on values and create no widgets.
QTEST_GUILESS_MAIN(ValidatorsTest)
#include "tst_validators.moc"
