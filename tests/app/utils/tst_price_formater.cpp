/*
 * Checks how a currency code and an amount become text in English, French and Arabic: the short
 * form with its scale letters or words, the full form for documents, the form set apart for the
 * screen, and the symbol and unit around the number. Expected strings are written out character by
 * character, invisible marks and no-break spaces included. Table cells pass through amountOf to
 * become a Number. The formatter takes no language argument, so a test switches language_ before
 * it formats, and the result follows that switch. The remaining tests cover the symbol table and
 * the filter for typed prices.
 */
#include <QTextLayout>
#include <QtTest>

#include "extensions/price_formater.h"
#include "tests/app/utils/price_input_rows.h"
#include "tests/support/language_switch.h"
#include "utils/currency_symbols.h"
#include "utils/local_s.h"
#include "utils/price_input_filter.h"
#include "utils/translator.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Table amounts: a qlonglong cell is an integer amount, a double cell a decimal one.
Number amountOf(const QVariant& cell) {
    // The type stored in the cell picks the kind of Number, so 5LL is tested as an integer and 5.0
    // as a decimal even though both should read "din5".
    if (cell.typeId() == QMetaType::LongLong) return Number(cell.toLongLong());
    return Number(cell.toDouble());
}

const QString kDinar = u"\u062F\u062C"_s;  // دج
const QString kNbsp = u"\u00A0"_s;
// The right-to-left mark, which starts an expected Arabic amount unless a scale word such as ألف
// stands between the number and the symbol.
const QString kRlm = u"\u200F"_s;

}  // namespace

// Tests share one language_, and a language stays in force after the row that chose it. A test
// whose result depends on the language therefore sets it first and never relies on the row before.
class PriceFormaterTest : public QObject {
    Q_OBJECT

    testing::LanguageSwitch language_;

private slots:
    void format_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<QString>("expected");
        // One amount with its text in three languages; the loop below turns each into three rows,
        // tagged by language and amount.
        struct Row {
            QVariant amount;
            QString english, french, arabic;
        };
        // The steps between the forms: below 100 two decimals are kept, and 99.999 already rounds
        // to 100 and loses them. From 100 the amount is whole, so 250.5 gives 251. From 1000 three
        // significant digits remain, so 1234 gives 1.23K. The form is chosen after rounding: 999.6
        // becomes 1000 and so reads 1K. English and Arabic drop zero decimals, while French writes
        // 5,00 and 0,00.
        const QList<Row> dinarRows = {
            {0LL, u"din0"_s, u"0,00\u00A0din"_s, kRlm + u"0\u00A0"_s + kDinar},
            {5LL, u"din5"_s, u"5,00\u00A0din"_s, kRlm + u"5\u00A0"_s + kDinar},
            {25.5, u"din25.50"_s, u"25,50\u00A0din"_s, kRlm + u"25.50\u00A0"_s + kDinar},
            {99.999, u"din100"_s, u"100\u00A0din"_s, kRlm + u"100\u00A0"_s + kDinar},
            {250.5, u"din251"_s, u"251\u00A0din"_s, kRlm + u"251\u00A0"_s + kDinar},
            {999.6, u"din1K"_s, u"1\u00A0k\u00A0din"_s, u"1\u00A0\u0623\u0644\u0641\u00A0"_s + kDinar},
            {1234LL, u"din1.23K"_s, u"1,23\u00A0k\u00A0din"_s,
             u"1.23\u00A0\u0623\u0644\u0641\u00A0"_s + kDinar},
            {12345LL, u"din12.3K"_s, u"12,3\u00A0k\u00A0din"_s,
             u"12.3\u00A0\u0623\u0644\u0641\u00A0"_s + kDinar},
            {123456LL, u"din123K"_s, u"123\u00A0k\u00A0din"_s,
             u"123\u00A0\u0623\u0644\u0641\u00A0"_s + kDinar},
            {999999LL, u"din1M"_s, u"1\u00A0M\u00A0din"_s,
             u"1\u00A0\u0645\u0644\u064A\u0648\u0646\u00A0"_s + kDinar},
            {2500000000LL, u"din2.5B"_s, u"2,5\u00A0Md\u00A0din"_s,
             u"2.5\u00A0\u0645\u0644\u064A\u0627\u0631\u00A0"_s + kDinar},
        };
        for (const Row& row : dinarRows) {
            // The amount's own text names the row. 5LL and 5.0 would both give "5", so the rows
            // for whole decimals below carry names of their own.
            const QByteArray amount = row.amount.toString().toUtf8();
            QTest::newRow("en " + amount) << u"en"_s << u"DZD"_s << row.amount << row.english;
            QTest::newRow("fr " + amount) << u"fr"_s << u"DZD"_s << row.amount << row.french;
            QTest::newRow("ar " + amount) << u"ar"_s << u"DZD"_s << row.amount << row.arabic;
        }

        QTest::newRow("whole decimal is an integer") << u"en"_s << u"DZD"_s << QVariant(5.0) << u"din5"_s;
        QTest::newRow("fr keeps ,00 of a whole decimal")
            << u"fr"_s << u"DZD"_s << QVariant(5.0) << u"5,00\u00A0din"_s;
        QTest::newRow("trillion en") << u"en"_s << u"DZD"_s << QVariant(1.5e12) << u"din1.5T"_s;
        QTest::newRow("trillion fr") << u"fr"_s << u"DZD"_s << QVariant(1.5e12) << u"1,5\u00A0Bn\u00A0din"_s;
        QTest::newRow("trillion ar") << u"ar"_s << u"DZD"_s << QVariant(1.5e12)
                                     << u"1.5\u00A0\u062A\u0631\u0644\u064A\u0648\u0646\u00A0"_s + kDinar;
        // Rounds down to 999, so it stays under the thousands, unlike 999.6 in the table above.
        QTest::newRow("999.4 stays whole") << u"en"_s << u"DZD"_s << QVariant(999.4) << u"din999"_s;
        // Still below 100 at two decimals. Rounding to one decimal or to three digits first would
        // give 100 and lose the .96.
        QTest::newRow("99.96 keeps decimals") << u"en"_s << u"DZD"_s << QVariant(99.96) << u"din99.96"_s;
        // The nearest double to 2.675 lies slightly below it, so rounding the binary value would
        // give 2.67. The expected 2.68 needs the decimal as it is written.
        QTest::newRow("half up as written") << u"en"_s << u"DZD"_s << QVariant(2.675) << u"din2.68"_s;
        // 999,500 is 999.5 thousands, which rounds to 1000 thousands and must move up to the next
        // unit instead of reading "din1000K".
        QTest::newRow("999,500 is one million") << u"en"_s << u"DZD"_s << QVariant(999500LL) << u"din1M"_s;
        QTest::newRow("999,499 stays thousands") << u"en"_s << u"DZD"_s << QVariant(999499LL) << u"din999K"_s;
        // 1.995 at three significant digits is 2.00, and the zeros are then dropped.
        QTest::newRow("1,995 rounds to 2K") << u"en"_s << u"DZD"_s << QVariant(1995LL) << u"din2K"_s;
        QTest::newRow("unknown code") << u"en"_s << u"XYZ"_s << QVariant(250LL) << u"XYZ250"_s;
        QTest::newRow("euro fr") << u"fr"_s << u"EUR"_s << QVariant(12.5) << u"12,50\u00A0\u20AC"_s;
        // Arabic finds its own dinar symbol whatever the case of the code. English, in the next
        // row, does not recognise "dzd" and writes the code itself as the symbol.
        QTest::newRow("ar dzd lower case")
            << u"ar"_s << u"dzd"_s << QVariant(5LL) << kRlm + u"5\u00A0"_s + kDinar;
        QTest::newRow("en dzd lower case") << u"en"_s << u"dzd"_s << QVariant(5LL) << u"dzd5"_s;
        QTest::newRow("ar euro") << u"ar"_s << u"EUR"_s << QVariant(25.5) << kRlm + u"25.50\u00A0\u20AC"_s;

        // Negative amounts keep their sign, in each language's way.
        QTest::newRow("negative en") << u"en"_s << u"DZD"_s << QVariant(-25.5) << u"-din25.50"_s;
        QTest::newRow("negative en compact") << u"en"_s << u"DZD"_s << QVariant(-1234LL) << u"-din1.23K"_s;
        QTest::newRow("negative fr") << u"fr"_s << u"DZD"_s << QVariant(-5LL) << u"-5,00\u00A0din"_s;
        // The left-to-right mark before the minus holds the sign to the left of its digit,
        // although the whole text starts as right to left.
        QTest::newRow("negative ar") << u"ar"_s << u"DZD"_s << QVariant(-5LL)
                                     << kRlm + u"\u200E-5\u00A0"_s + kDinar;
        // The sign is judged after rounding: -0.001 rounds to zero, and a zero carries no minus.
        QTest::newRow("no sign on a zero") << u"en"_s << u"DZD"_s << QVariant(-0.001) << u"din0"_s;
    }
    void format() {
        QFETCH(QString, language);
        QFETCH(QString, currency);
        QFETCH(QVariant, amount);
        QFETCH(QString, expected);
        // Must come before the call below, which reads the language in force at that moment.
        language_.use(language);
        QCOMPARE(PriceFormater::format(currency, amountOf(amount)), expected);
    }

    // Documents print every digit, grouped, with two decimals.
    void formatFull_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en whole") << u"en"_s << QVariant(2975LL) << u"din2,975.00"_s;
        // French groups thousands with the narrow no-break space U+202F but sets the symbol off
        // with the wider U+00A0; the two are easily confused in an editor.
        QTest::newRow("fr whole") << u"fr"_s << QVariant(2975LL) << u"2\u202F975,00\u00A0din"_s;
        QTest::newRow("ar whole") << u"ar"_s << QVariant(2975LL) << kRlm + u"2,975.00\u00A0"_s + kDinar;
        // The half in .895 rounds up to .90, and the last zero is kept because this form has two
        // decimals whatever the amount.
        QTest::newRow("millions, rounded half up")
            << u"en"_s << QVariant(1234567.895) << u"din1,234,567.90"_s;
        QTest::newRow("below a thousand") << u"en"_s << QVariant(475.0) << u"din475.00"_s;
        QTest::newRow("negative") << u"en"_s << QVariant(-1500.5) << u"-din1,500.50"_s;
        // The minus disappears as in the short form, but the two zero decimals stay, where format
        // would write "din0".
        QTest::newRow("rounds to zero") << u"en"_s << QVariant(-0.001) << u"din0.00"_s;
    }
    void formatFull() {
        QFETCH(QString, language);
        QFETCH(QVariant, amount);
        QFETCH(QString, expected);
        language_.use(language);
        QCOMPARE(PriceFormater::formatFull(u"DZD"_s, amountOf(amount)), expected);
    }

    void formatterKeepsTheZeroDecimals() {
        // Only format drops ".00"; the formatter itself writes the currency's two decimals.
        language_.use(u"en"_s);
        // The formatter is fetched again after each change of language, since the one for English
        // would go on writing English text.
        QCOMPARE(PriceFormater::currencyFormater(u"DZD"_s).format(5), u"din5.00"_s);
        language_.use(u"ar"_s);
        QCOMPARE(PriceFormater::currencyFormater(u"DZD"_s).format(5), kRlm + u"5.00\u00A0"_s + kDinar);
    }

    // On screen an amount is set apart, so it reads in its language's order
    // inside a line of the interface's direction, between a word and another
    // number: Arabic short forms ("1 ألف دج") keep the number at the right.
    void shownAmountKeepsItsOrderInsideALine_data() {
        // numberFirst speaks of reading order, not of left and right: in an Arabic row, true means
        // the number stands to the right of the symbol.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<bool>("numberFirst");
        QTest::newRow("en dinar") << u"en"_s << u"DZD"_s << QVariant(5LL) << false;
        QTest::newRow("en thousands") << u"en"_s << u"DZD"_s << QVariant(1500LL) << false;
        QTest::newRow("fr euro") << u"fr"_s << u"EUR"_s << QVariant(25.5) << true;
        QTest::newRow("ar dinar") << u"ar"_s << u"DZD"_s << QVariant(5LL) << true;
        QTest::newRow("ar thousands") << u"ar"_s << u"DZD"_s << QVariant(1500LL) << true;
        QTest::newRow("ar negative") << u"ar"_s << u"DZD"_s << QVariant(-5LL) << true;
        QTest::newRow("ar euro") << u"ar"_s << u"EUR"_s << QVariant(25.5) << true;
    }
    // Comparing strings cannot show the order of mixed-direction text, so the line is really laid
    // out and the horizontal places of a digit, the symbol and the closing count are compared.
    void shownAmountKeepsItsOrderInsideALine() {
        QFETCH(QString, language);
        QFETCH(QString, currency);
        QFETCH(QVariant, amount);
        QFETCH(bool, numberFirst);
        language_.use(language);
        const QString written = PriceFormater::format(currency, amountOf(amount));
        const QString shown = PriceFormater::shown(currency, amountOf(amount));
        // The shown form is the written one with exactly one extra character at each end: "din5"
        // has four characters, so its shown form has six, and the middle four are unchanged.
        QVERIFY2(shown.size() == written.size() + 2 && shown.mid(1, written.size()) == written,
                 qPrintable(shown));

        const bool rightToLeft = language == u"ar"_s;
        const QString word =
            rightToLeft ? u"\u0627\u0644\u0645\u0628\u0644\u063A "_s : u"Amount "_s;  // المبلغ
        const QString line = word + shown + u" 3"_s;
        QTextLayout layout(line);
        QTextOption option;
        // The direction is set outright, as the interface would set it, so that the first letter
        // of the text does not decide it.
        option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        layout.setTextOption(option);
        // QTextLayout accepts new lines only between beginLayout and endLayout. One line is
        // enough, as the text is short and has no break.
        layout.beginLayout();
        const QTextLine laidOut = layout.createLine();
        layout.endLayout();
        // Where a letter stands in reading order: from the left, or in Arabic from the right.
        const auto readingPlace = [&](qsizetype at) {
            // Negating x for Arabic makes a smaller value mean "read earlier" in both directions:
            // places 200 and 150 become -200 and -150, so the one further right comes first.
            const qreal x = laidOut.cursorToX(int(at));
            return rightToLeft ? -x : x;
        };
        // The search starts behind the word, so it finds the amount's first digit. It cannot run
        // off the end, because the line closes with a 3.
        qsizetype digit = word.size();
        while (!line[digit].isDigit()) ++digit;
        // A missing symbol gives -1, which the check below catches before the value is used as a
        // cursor position.
        const qsizetype symbol = line.indexOf(PriceFormater::symbol(currency), word.size());
        QVERIFY(symbol > 0);
        QCOMPARE(readingPlace(digit) < readingPlace(symbol), numberFirst);
        // The count after the amount is read after it, not pulled into it.
        QVERIFY(readingPlace(line.size() - 1) > readingPlace(digit));
        // Either the digit or the symbol may come last in the amount, so the count is checked
        // against both.
        QVERIFY(readingPlace(line.size() - 1) > readingPlace(symbol));
    }

    void unitFollowsAfterASlash_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en") << u"en"_s << u"din250 / kg"_s;
        // In Arabic the unit is translated as well, and the slash and unit follow the dinar
        // symbol.
        QTest::newRow("ar") << u"ar"_s << kRlm + u"250\u00A0"_s + kDinar + u" / \u0643\u063A"_s;
    }
    void unitFollowsAfterASlash() {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        language_.use(language);
        QCOMPARE(PriceFormater::format(u"DZD"_s, 250, u"kg"_s), expected);
    }

    // The interface stays English while an Arabic translator is handed in. Only the unit turns
    // Arabic; the number and "din" still follow the interface language.
    void unitComesFromTheGivenTranslator() {
        language_.use(u"en"_s);
        // The expected unit holds only while Arabic is the second supported locale, so reordering
        // that list breaks this test.
        auto arabic = std::make_shared<TranslationLoader>(LocalS::supportedLocales()[1]);
        arabic->load();
        const Translator translator(arabic, {});
        QCOMPARE(PriceFormater::format(u"DZD"_s, 250, u"kg"_s, &translator), u"din250 / \u0643\u063A"_s);
    }

    // tableSymbol is the strict lookup: an unknown code or one in lower case gives nothing, where
    // symbol falls back to the code itself. The size pins the table, so adding or removing a
    // currency means changing the number here.
    void symbolTableHoldsEveryCodeOnce() {
        QCOMPARE(CurrencySymbols::table().size(), 160);
        QCOMPARE(PriceFormater::tableSymbol(u"DZD"_s), std::optional<QString>(u"din"_s));
        QCOMPARE(PriceFormater::tableSymbol(u"XYZ"_s), std::nullopt);
        QCOMPARE(PriceFormater::tableSymbol(u"dzd"_s), std::nullopt);
    }

    void symbol_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en DZD") << u"en"_s << u"DZD"_s << u"din"_s;
        QTest::newRow("fr DZD") << u"fr"_s << u"DZD"_s << u"din"_s;
        QTest::newRow("ar DZD") << u"ar"_s << u"DZD"_s << kDinar;
        // Any mix of upper and lower case counts as the dinar in Arabic; the English and French
        // rows below show that the rule stops there.
        QTest::newRow("ar dzd") << u"ar"_s << u"dzd"_s << kDinar;
        QTest::newRow("ar Dzd") << u"ar"_s << u"Dzd"_s << kDinar;
        QTest::newRow("en dzd is its own symbol") << u"en"_s << u"dzd"_s << u"dzd"_s;
        QTest::newRow("fr Dzd is its own symbol") << u"fr"_s << u"Dzd"_s << u"Dzd"_s;
        QTest::newRow("ar EUR") << u"ar"_s << u"EUR"_s << u"\u20AC"_s;
        QTest::newRow("en USD") << u"en"_s << u"USD"_s << u"$"_s;
        QTest::newRow("en MAD") << u"en"_s << u"MAD"_s << u"dh"_s;
        QTest::newRow("en TWD") << u"en"_s << u"TWD"_s << u"NT$"_s;
        QTest::newRow("en CZK") << u"en"_s << u"CZK"_s << u"K\u010D"_s;
        QTest::newRow("en UZS") << u"en"_s << u"UZS"_s << u"so\u02BCm"_s;
        QTest::newRow("en BDT") << u"en"_s << u"BDT"_s << u"\u09F3"_s;
        QTest::newRow("en ZMK keeps its listed symbol") << u"en"_s << u"ZMK"_s << u"ZWK"_s;
        QTest::newRow("en TMT") << u"en"_s << u"TMT"_s << u"TMT"_s;
        QTest::newRow("en unknown code") << u"en"_s << u"XYZ"_s << u"XYZ"_s;
    }
    void symbol() {
        QFETCH(QString, language);
        QFETCH(QString, currency);
        QFETCH(QString, expected);
        language_.use(language);
        QCOMPARE(PriceFormater::symbol(currency), expected);
    }

    // The rows come from a shared header and fill the columns typed and kept, which inputFilter
    // fetches by those names.
    void inputFilter_data() { addPriceInputRows(); }
    void inputFilter() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(PriceInputFilter::filter(typed), kept);
    }

    void inputFilterIsMadeOnce() { QCOMPARE(PriceFormater::priceFormater(), PriceFormater::priceFormater()); }
};

// Laying out text needs fonts, and fonts need a GUI application, so an application-less main would
// not do here.
QTEST_MAIN(PriceFormaterTest)
#include "tst_price_formater.moc"
