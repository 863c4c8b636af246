/*
 * Writes a small English, a partial Arabic and a broken French file into a temporary assets
 * folder, then looks keys up through real loaders and translators. The folder is filled and made
 * the assets root once, before the first test, while the list of reported misses is emptied before
 * each test. Most tests build a new translator from those files; the reload test keeps one
 * translator and changes the loader beneath it.
 */
#include <QtTest>

#include "utils/assets.h"
#include "utils/translation_loader.h"
#include "utils/translator.h"

namespace {

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kArabic(QLocale::Arabic, QLocale::Algeria);
const QLocale kFrench(QLocale::French, QLocale::France);

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed check leaves this helper alone: the failure is recorded, but the calling function
    // carries on with its next line.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

}  // namespace

// Lookup rules on a small set of translation files of our own.
class TranslatorTest : public QObject {
    Q_OBJECT

    QTemporaryDir assets_;
    // Misses in the order they were reported, written as key@language, for example "Nowhere@ar".
    QStringList reported_;

    // Loads the files anew for the given locale. The reporter holds a pointer to this test object,
    // so the translator must not outlive it.
    Translator translatorFor(const QLocale& locale) {
        auto loader = std::make_shared<TranslationLoader>(locale);
        loader->load();
        return Translator(loader, [this](const QString& key, const std::optional<QLocale>& l) {
            reported_ << key + '@' + (l ? QLocale::languageToCode(l->language()) : QString("null"));
        });
    }

private slots:
    void initTestCase() {
        // Several texts differ from their keys on purpose, so that a found text can be told from a
        // key shown for want of one. "group.both" exists twice, as a whole key with "Whole" and
        // inside "group" with "Nested".
        writeFile(assets_.filePath("lang/en.json"), R"({
            "lang_id": "en", "Save": "Save", "Only in English": "Only in English",
            "group": {"item": "Item", "other": "Other", "both": "Nested"}, "Hello {name}, {name}!": "Hello {name}, {name}!",
            "Saved. Close the page.": "Saved. You may close the page.", "group.both": "Whole"})");
        // Arabic leaves out "Only in English" and "group.other", which must then come from the
        // English file even though Arabic has a "group" of its own.
        writeFile(assets_.filePath("lang/ar.json"), R"({"Save": "حفظ", "group": {"item": "عنصر"},
            "Saved. Close the page.": "تم الحفظ. أغلق الصفحة."})");
        writeFile(assets_.filePath("lang/fr.json"), "{ this is not json");
        Assets::setRoot(assets_.path());
    }
    void init() { reported_.clear(); }

    void lookups_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("own language") << kArabic << "Save"
                                      << "حفظ";
        QTest::newRow("English underneath") << kArabic << "Only in English"
                                            << "Only in English";
        QTest::newRow("nested key") << kArabic << "group.item"
                                    << "عنصر";
        QTest::newRow("nested maps merged") << kArabic << "group.other"
                                            << "Other";
        QTest::newRow("unreadable file: English shows") << kFrench << "Save"
                                                        << "Save";
        // The key leads to a table and not to a text, so the lookup counts as a miss and gives the
        // key back.
        QTest::newRow("a map is not a text") << kEnglish << "group"
                                             << "group";
        // "Save" is already a text, so there is nothing to step into for "more".
        QTest::newRow("path through a text") << kEnglish << "Save.more"
                                             << "Save.more";
        QTest::newRow("missing sentence with a full stop") << kEnglish << "Saved."
                                                           << "Saved.";
        QTest::newRow("whole key with full stops") << kArabic << "Saved. Close the page."
                                                   << "تم الحفظ. أغلق الصفحة.";
        QTest::newRow("whole key from English underneath") << kFrench << "Saved. Close the page."
                                                           << "Saved. You may close the page.";
        // Both readings of "group.both" would find something: the path gives "Nested", the whole
        // key "Whole". The whole key has to be tried first.
        QTest::newRow("whole key wins over the path") << kEnglish << "group.both"
                                                      << "Whole";
    }
    void lookups() {
        QFETCH(QLocale, locale);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QCOMPARE(translatorFor(locale).translate(key), text);
    }

    void missingKeyShowsItselfAndIsReportedOncePerLookup() {
        const Translator arabic = translatorFor(kArabic);
        QCOMPARE(arabic.translate("Nowhere"), QStringLiteral("Nowhere"));
        // English is searched as well, yet the miss is reported once and under the translator's
        // own language.
        QCOMPARE(reported_, QStringList({"Nowhere@ar"}));
        QCOMPARE(arabic.translate(""), QString());
        QCOMPARE(reported_.size(), 1);  // the empty key is not reported
        // Neither whole nor as a path: one report, and the key as it was given.
        QCOMPARE(arabic.translate("Saved. Reopen."), QStringLiteral("Saved. Reopen."));
        QCOMPARE(reported_, QStringList({"Nowhere@ar", "Saved. Reopen.@ar"}));
    }

    void placeholdersTakeParameters() {
        QCOMPARE(translatorFor(kEnglish).translate("Hello {name}, {name}!", {{"name", "Amel"}}),
                 QStringLiteral("Hello Amel, Amel!"));
    }

    void loadedOnlyWithItsOwnLanguageId() {
        // The Arabic file has no "lang_id": the English one shows through.
        QVERIFY(!MyTranslator::isLoaded(translatorFor(kArabic)));
        // The English file gives "en" as its "lang_id", the language asked for here.
        QVERIFY(MyTranslator::isLoaded(translatorFor(kEnglish)));
    }

    void reloadFollowsTheForcedLocale() {
        auto loader = std::make_shared<TranslationLoader>(kArabic);
        loader->load();
        // The translator is made once and shares the loader, so later loads must show through it
        // without building another.
        const Translator translator(loader, {});
        QCOMPARE(translator.translate("Save"), QStringLiteral("حفظ"));
        // Clearing the forced locale does not by itself choose another one, so the next load stays
        // with Arabic.
        loader->setForcedLocale(std::nullopt);
        loader->load();  // the locale of the last load
        QCOMPARE(translator.translate("Save"), QStringLiteral("حفظ"));
        loader->setForcedLocale(kEnglish);
        loader->load();
        QCOMPARE(translator.translate("Save"), QStringLiteral("Save"));
    }
};

QTEST_GUILESS_MAIN(TranslatorTest)
#include "tst_translator.moc"
