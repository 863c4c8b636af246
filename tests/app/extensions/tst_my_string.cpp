/*
 * Checks the text helpers: translation lookup, digit conversion, detection of Arabic letters, text
 * direction, phone formatting and splitting text into numbers and words. Translation and text
 * direction depend on the interface language, which the tests switch through one shared member. No
 * init() resets it, so a test that depends on the language must set it first. Non-ASCII characters
 * are mostly written as escapes, which keeps letters that look alike apart.
 */
#include <QtTest>

#include "extensions/my_string.h"
#include "tests/support/language_switch.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Each piece with its kind, so integers and decimals cannot be mixed up.
QStringList describe(const QList<MyString::TextOrNumber>& pieces) {
    QStringList described;
    for (const auto& piece : pieces) {
        // The prefix is what separates an integer 12 from a decimal 12, since both print as "12".
        // 17 significant digits are enough to tell any two doubles apart.
        if (const auto* text = std::get_if<QString>(&piece))
            described << "text:" + *text;
        else if (const auto* integer = std::get_if<qlonglong>(&piece))
            described << "integer:" + QString::number(*integer);
        else
            described << "decimal:" + QString::number(std::get<double>(piece), 'g', 17);
    }
    return described;
}

}  // namespace

class MyStringTest : public QObject {
    Q_OBJECT

    testing::LanguageSwitch language_;

private slots:
    void trUsesTheInterfaceTranslatorUnlessGivenOne() {
        language_.use(u"ar"_s);
        QCOMPARE(MyString::tr(u"kg"_s), u"\u0643\u063A"_s);
        // A key without a translation comes back unchanged.
        QCOMPARE(MyString::tr(u"no such key"_s), u"no such key"_s);

        // The interface is still Arabic here, so getting "kg" proves that the passed translator
        // takes precedence. The first supported locale has to be English for this, and the next
        // test relies on that as well when it writes en.json.
        auto english = std::make_shared<TranslationLoader>(LocalS::supportedLocales()[0]);
        english->load();
        const Translator translator(english, {});
        QCOMPARE(MyString::tr(u"kg"_s, {}, &translator), u"kg"_s);
    }

    void trPutsTheParametersIn() {
        QTemporaryDir assets;
        QVERIFY(QDir(assets.path()).mkpath("lang"));
        QFile file(assets.filePath("lang/en.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"lang_id": "en", "welcome": "Welcome {name}, {name}!"})");
        // Closing flushes the text to disk, which must happen before the loader reads it.
        file.close();

        // The assets root is shared with the other tests, so it points at the temporary directory
        // just for the load. No check stands between the two setRoot calls, because a failing one
        // would return early and leave the wrong root behind.
        Assets::setRoot(assets.path());
        auto loader = std::make_shared<TranslationLoader>(LocalS::supportedLocales()[0]);
        loader->load();
        Assets::setRoot(TAVOK_SOURCE_ASSETS);
        const Translator translator(loader, {});
        // Both occurrences of {name} must be replaced, not just the first.
        QCOMPARE(MyString::tr(u"welcome"_s, {{u"name"_s, u"Amina"_s}}, &translator),
                 u"Welcome Amina, Amina!"_s);
    }

    void toArabicNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("eastern and persian") << u"\u0661\u0662\u0663-\u06F4\u06F5\u06F6"_s << u"123-456"_s;
        // Covers U+0660 to U+0669 and U+06F0 to U+06F9 in full. Each character maps to 0 to 9 by
        // its place in its range.
        QTest::newRow("all ten of both") << u"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669 "
                                            u"\u06F0\u06F1\u06F2\u06F3\u06F4\u06F5\u06F6\u06F7\u06F8\u06F9"_s
                                         << u"0123456789 0123456789"_s;
        QTest::newRow("western unchanged") << u"Order 42"_s << u"Order 42"_s;
        QTest::newRow("letters kept")
            << u"\u0623\u062D\u0645\u062F \u0667"_s << u"\u0623\u062D\u0645\u062F 7"_s;
    }
    void toArabicNumbers() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(MyString::toArabicNumbers(text), expected);
    }

    void containsArabic_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("latin") << u"Ahmed"_s << false;
        // The first Arabic letter, U+0623, does not count, as a later row shows. The three letters
        // after it make this true.
        QTest::newRow("mixed") << u"Ahmed \u0623\u062D\u0645\u062F"_s << true;
        // Hamza U+0621 and, in the next row, ghain U+063A are the two ends of a run of Arabic
        // letters in Unicode, so these rows catch a range that is one too short.
        QTest::newRow("hamza alone") << u"\u0621"_s << true;
        QTest::newRow("ghain alone") << u"\u063A"_s << true;
        // Letters outside the set do not count.
        QTest::newRow("teh marbuta") << u"abc \u0629"_s << false;
        QTest::newRow("alef maksura") << u"\u0649"_s << false;
        QTest::newRow("hamza forms") << u"\u0622\u0623\u0624\u0625\u0626"_s << false;
        QTest::newRow("eastern digits") << u"\u0661\u0662"_s << false;
        QTest::newRow("empty") << u""_s << false;
    }
    void containsArabic() {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(MyString::containsArabic(text), expected);
    }

    void textDir_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::LayoutDirection>("expected");
        QTest::newRow("empty in English") << u"en"_s << u""_s << Qt::LeftToRight;
        QTest::newRow("empty in French") << u"fr"_s << u""_s << Qt::LeftToRight;
        // Empty text has no letters to judge by, so the direction follows the interface language.
        QTest::newRow("empty in Arabic") << u"ar"_s << u""_s << Qt::RightToLeft;
        QTest::newRow("mixed") << u"en"_s << u"Ahmed \u0623\u062D\u0645\u062F"_s << Qt::RightToLeft;
        // Text that is not empty goes by its letters alone: digits stay left to right even in an
        // Arabic interface. The next row does the same, because teh marbuta is outside the set
        // that containsArabic accepts.
        QTest::newRow("digits in Arabic") << u"ar"_s << u"12345"_s << Qt::LeftToRight;
        QTest::newRow("only teh marbuta") << u"ar"_s << u"\u0629"_s << Qt::LeftToRight;
    }
    void textDir() {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(Qt::LayoutDirection, expected);
        language_.use(language);
        QCOMPARE(MyString::textDir(text), expected);
    }

    void formatPhone_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("expected");
        // The country code 213 is removed and a 0 is put in front of the national number. Numbers
        // from other countries get no such 0.
        QTest::newRow("Algerian mobile") << u"+213550123456"_s << u"0550 12 34 56"_s;
        QTest::newRow("Algerian landline") << u"+21321234567"_s << u"021 23 45 67"_s;
        QTest::newRow("00 prefix") << u"00213550123456"_s << u"0550 12 34 56"_s;
        // 011 is dropped like 00 or a plus sign, and 33 is then read as the country code.
        QTest::newRow("011 prefix with blanks") << u"011 33 6 12 34 56 78"_s << u"6 12 34 56 78"_s;
        QTest::newRow("French mobile, no 0 added") << u"+33612345678"_s << u"6 12 34 56 78"_s;
        // The digits must be converted to 0 to 9 before the country code can be matched.
        QTest::newRow("Eastern-Arabic digits")
            << u"+\u0662\u0661\u0663\u0665\u0665\u0660\u0661\u0662\u0663\u0664\u0665\u0666"_s
            << u"0550 12 34 56"_s;
        // National patterns that differ from the international ones.
        QTest::newRow("United States") << u"+1 212 555 1234"_s << u"(212) 555-1234"_s;
        // The 9 after the country code disappears and 15 is inserted behind the area code 11, so
        // the result is not simply the input regrouped.
        QTest::newRow("Argentine mobile, pattern rewrites digits")
            << u"+54 9 11 2345 6789"_s << u"11 15-2345-6789"_s;
        // The national style writes (02) here. Both the 0 and the brackets around it have to go,
        // while the brackets around Brazil's 11 below hold no prefix and remain.
        QTest::newRow("Ecuador, prefix in brackets") << u"+593 2 212 3456"_s << u"2 212-3456"_s;
        QTest::newRow("Swedish mobile") << u"+46 70 123 45 67"_s << u"70-123 45 67"_s;
        QTest::newRow("Brazil, brackets without a prefix stay")
            << u"+55 11 2345 6789"_s << u"(11) 2345-6789"_s;
    }
    void formatPhone() {
        QFETCH(QString, phone);
        QFETCH(QString, expected);
        QCOMPARE(MyString::formatPhone(phone), expected);
    }

    void formatPhoneFails_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("message");
        // The message carries the digits with the blanks removed. When there are no digits at all,
        // it quotes the input as given.
        QTest::newRow("national form")
            << u"0550 12 34 56"_s << u"country calling code not found in phone number 0550123456"_s;
        QTest::newRow("unknown code")
            << u"+999123456"_s << u"country calling code not found in phone number 999123456"_s;
        QTest::newRow("no digits") << u"call me"_s << u"not a phone number: call me"_s;
    }
    void formatPhoneFails() {
        QFETCH(QString, phone);
        QFETCH(QString, message);
        // The exception is caught by hand because its message is compared as well as its type.
        // QFAIL covers the case where nothing is thrown.
        try {
            const QString formatted = MyString::formatPhone(phone);
            QFAIL(qPrintable("formatted as " + formatted));
        } catch (const std::runtime_error& error) {
            QCOMPARE(QString::fromStdString(error.what()), message);
        }
    }

    // Screens show what cannot be formatted as it is stored, never nothing.
    void shownPhone_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Algerian mobile") << u"+213770123456"_s << u"0770 12 34 56"_s;
        QTest::newRow("French mobile") << u"+33612345678"_s << u"6 12 34 56 78"_s;
        // formatPhone throws for this same text above. Here it must come back as stored, blanks
        // included.
        QTest::newRow("national form stays") << u"0550 12 34 56"_s << u"0550 12 34 56"_s;
        QTest::newRow("no number stays") << u"call me"_s << u"call me"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void shownPhone() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(MyString::shownPhone(stored), shown);
    }

    void extractNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        // A minus directly before a digit belongs to the number, whereas a plus stays with the
        // text. Blanks are kept, so no character is lost between the pieces.
        QTest::newRow("words and numbers")
            << u"Sales +12.5% vs -3 last week"_s
            << QStringList{"text:Sales +", "decimal:12.5", "text:% vs ", "integer:-3", "text: last week"};
        QTest::newRow("no number") << u"abc"_s << QStringList{"text:abc"};
        QTest::newRow("empty") << u""_s << QStringList{};
        QTest::newRow("trailing point is a decimal") << u"12."_s << QStringList{"decimal:12"};
        // The minus is read as the sign of the 2, so there is no text piece between the numbers.
        QTest::newRow("numbers only") << u"1-2"_s << QStringList{"integer:1", "integer:-2"};
        QTest::newRow("number inside") << u"a7b"_s << QStringList{"text:a", "integer:7", "text:b"};
        // Twenty nines exceed 9,223,372,036,854,775,807, the largest qlonglong, so the value
        // becomes a double, and the nearest one prints as 1e+20.
        QTest::newRow("too long for an integer") << u"99999999999999999999"_s << QStringList{"decimal:1e+20"};
        // Unlike formatPhone, this does not convert the digits first.
        QTest::newRow("Eastern-Arabic digits are text")
            << u"\u0661\u0662"_s << QStringList{u"text:\u0661\u0662"_s};
    }
    void extractNumbers() {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(describe(MyString::extractNumbers(text)), pieces);
    }
};

QTEST_GUILESS_MAIN(MyStringTest)
#include "tst_my_string.moc"
