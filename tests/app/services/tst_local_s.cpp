/*
 * Checks how the interface language is restored from the settings, stored again and applied to the
 * application, using the real assets and a temporary settings file. The app-wide locale, the
 * shared loader and the unit catalogue live as long as the process, so what one test function
 * leaves in them is what the next one finds, and the order of the functions matters. The tables
 * feed in texts or list positions, while the middle tests go through the shared objects.
 */
#include <QtTest>

#include "engine/local_settings.h"
#include "services/interface_locale.h"
#include "utils/assets.h"
#include "utils/local_s.h"
#include "utils/my_locale.h"

namespace {

// One pass delivers what is queued at that moment, and a handler may queue more. Five passes carry
// a short chain of such steps to its end without waiting on a clock.
void drainLoop() {
    for (int pass = 0; pass < 5; ++pass) QCoreApplication::processEvents();
}

}  // namespace

// The interface language as the program keeps it: stored under "ln", the
// shared loader, the unit catalogue and right-to-left for Arabic.
class LocalSTest : public QObject {
    Q_OBJECT

    QTemporaryDir settingsDir_;
    // Shared with LocalSettings, so the test can write and read the same store the code under test
    // uses.
    std::shared_ptr<engine::IniSettings> settings_;

private slots:
    void initTestCase() {
        Assets::setRoot(TAVOK_SOURCE_ASSETS);
        settings_ = std::make_shared<engine::IniSettings>(settingsDir_.filePath("settings.ini"));
        // Has to come before the first use of LocalS::locale(), which reads the language from this
        // store.
        engine::LocalSettings::setInstance(settings_);
    }

    // restoreLocale takes the text as an argument, so this table leaves the app-wide value unmade
    // for the test after it. A bare code gains its country and surrounding blanks are dropped, as
    // in " ar " to ar_DZ; a language outside the supported list, such as de, ends at en_US.
    void restoresTheStoredLanguage_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("locale");
        QTest::newRow("padded code") << " ar "
                                     << "ar_DZ";
        QTest::newRow("unsupported language") << "de"
                                              << "en_US";
        QTest::newRow("empty") << ""
                               << "en_US";
        QTest::newRow("french") << "fr"
                                << "fr_FR";
        QTest::newRow("full form") << "ar_DZ"
                                   << "ar_DZ";
        QTest::newRow("country only") << "FR"
                                      << "fr_FR";
    }
    void restoresTheStoredLanguage() {
        QFETCH(QString, stored);
        QFETCH(QString, locale);
        QCOMPARE(MyLocale::textForm(LocalS::restoreLocale(stored)), locale);
    }

    // Runs first use of the app-wide value: the stored " ar " comes back as ar_DZ.
    void firstUseRestoresAndChoosingStores() {
        settings_->setValue("ln", " ar ");
        auto& locale = LocalS::locale();
        QCOMPARE(MyLocale::textForm(locale.value()), QStringLiteral("en_US"));  // the seed, until restored
        drainLoop();
        QCOMPARE(MyLocale::textForm(locale.value()), QStringLiteral("ar_DZ"));
        QCOMPARE(LocalS::languageCode(), QStringLiteral("ar"));

        // Position 2 is French. What is stored is the bare code "fr", not "fr_FR", and it is there
        // at once, without a pass of the loop.
        locale.add(LocalS::supportedLocales()[2]);
        QCOMPARE(settings_->value("ln").toString(), QStringLiteral("fr"));
    }

    void sharedLoaderLoadsOnceThenFollowsRequests() {
        auto loader = LocalS::translationLoader();
        QVERIFY(LocalS::loadLocaleFile().isCompleted());
        const QLocale arabic = LocalS::supportedLocales()[1];
        // More than a comparison: asking with a locale turns the shared loader to that language in
        // place, so the same object holds the Arabic table on the next line.
        QCOMPARE(LocalS::translationLoader(arabic), loader);
        QCOMPARE(loader->table().value("lang_id").toString(), QStringLiteral("ar"));
        // The unit catalogue arrived with the first load.
        QVERIFY(LocalS::units().has_value());
        const SubUnit mass = LocalS::units()->first();
        QCOMPARE(mass.name, QStringLiteral("Mass"));
        QVERIFY(mass.value.contains(Unit{"Kilogram", "kg"}));
    }

    void missingKeyReportOfTheInterface() {
        const QLocale arabic = LocalS::supportedLocales()[1];
        // The two translators word their report differently, with quotes around the key here and
        // without them below. ignoreMessage compares the whole text, so either wording changing
        // fails the test.
        QTest::ignoreMessage(QtDebugMsg, "--- Missing Key: 'No such key', languageCode: ar");
        QCOMPARE(LocalS::rootTranslator(arabic)->translate("No such key"), QStringLiteral("No such key"));
        auto documents = LocalS::otherLocale();
        documents->loader().load();
        QTest::ignoreMessage(QtDebugMsg, "--- Missing Key: No such key, languageCode: fr");
        QCOMPARE(documents->translate("No such key"), QStringLiteral("No such key"));
    }

    // The index is a position in supportedLocales(). Arabic comes first so that the French row
    // also proves the direction turns back, and the last row leaves the process in English.
    void arabicRunsRightToLeft_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("languageName");
        QTest::newRow("arabic") << 1 << Qt::RightToLeft << "العربية";
        QTest::newRow("french") << 2 << Qt::LeftToRight << "Français";
        QTest::newRow("english") << 0 << Qt::LeftToRight << "English";
    }
    void arabicRunsRightToLeft() {
        QFETCH(int, index);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, languageName);
        const QLocale locale = LocalS::supportedLocales()[index];
        InterfaceLocale::apply(locale);
        QCOMPARE(QGuiApplication::layoutDirection(), direction);
        // Translator::current() is read after apply(), so the name shown is the language's name
        // for itself.
        QCOMPARE(MyLocale::tr(locale, *Translator::current()), languageName);
        // Qt's own controls write the digits 0 to 9 in every language.
        QCOMPARE(QLocale().zeroDigit(), QStringLiteral("0"));
    }
};

// Written out because layoutDirection needs a QGuiApplication.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    LocalSTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_local_s.moc"
