/*
 * Checks how roles and sign-in providers are read from text, how roles rank against each other,
 * and how a translated role name is turned into a title. The tables are compared in order, since
 * their order is part of what is tested. The title test writes a small language file into a
 * temporary directory, points the asset root at it, and then loads it through a real loader and
 * translator. The remaining tests need no such setup.
 */
#include <QtTest>

#include "tests/support/debug_text.h"

#include "models/provider_id.h"
#include "models/role.h"
#include "utils/assets.h"
#include "utils/translation_loader.h"
#include "utils/translator.h"

using testing::debugText;

// Needed for these types to travel through the data tables as QVariant cells.
Q_DECLARE_METATYPE(Role)
Q_DECLARE_METATYPE(std::optional<Role>)
Q_DECLARE_METATYPE(std::optional<ProviderId>)
Q_DECLARE_METATYPE(std::optional<QString>)

class RoleTest : public QObject {
    Q_OBJECT

    QTemporaryDir assets_;

private slots:
    // Only case is forgiven. The text must otherwise be the whole stored name: a leading blank is
    // not trimmed, and an empty text gives no role rather than a default.
    void fromStringIgnoresCaseOnly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<Role>>("role");
        QTest::newRow("stored name") << "employee" << std::optional<Role>(Role::employee);
        QTest::newRow("upper case") << "OWNER" << std::optional<Role>(Role::owner);
        QTest::newRow("capitalised") << "Owner" << std::optional<Role>(Role::owner);
        QTest::newRow("mixed case") << "mAnAgEr" << std::optional<Role>(Role::manager);
        QTest::newRow("leading blank") << " owner" << std::optional<Role>();
        QTest::newRow("empty") << "" << std::optional<Role>();
        QTest::newRow("unknown") << "boss" << std::optional<Role>();
    }
    void fromStringIgnoresCaseOnly() {
        QFETCH(QString, text);
        QFETCH(std::optional<Role>, role);
        QCOMPARE(Role::fromString(text), role);
    }

    void everyStoredNameReadsBack() {
        const QStringList names = {"client", "carrier", "employee", "manager", "admin", "owner"};
        // A failed QCOMPARE leaves the function, so the loop below never indexes past the end of
        // the shorter list.
        QCOMPARE(Role::values().size(), names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            QCOMPARE(Role::values()[i].name(), names[i]);
            // Reading the name back must give the same entry, so a name shared by two roles would
            // fail here.
            QCOMPARE(Role::fromString(names[i]), std::optional<Role>(Role::values()[i]));
        }
    }

    void placesOrderRights() {
        QVERIFY(Role(Role::client) < Role::carrier);
        QVERIFY(Role(Role::admin) < Role::owner);
        QVERIFY(Role(Role::manager) >= Role::manager);
        // The manager right is a threshold that includes manager itself: employee and client fall
        // below it, manager and owner pass.
        QVERIFY(!Role(Role::employee).hasManager());
        QVERIFY(Role(Role::manager).hasManager());
        QVERIFY(Role(Role::owner).hasManager());
        QVERIFY(!Role(Role::client).hasManager());
    }

    void iconsAndDebugText() {
        QCOMPARE(Role(Role::owner).icon(), QStringLiteral("👑"));
        QCOMPARE(Role(Role::carrier).icon(), QStringLiteral("🚚"));
        QCOMPARE(debugText(Role(Role::owner)), QStringLiteral("Role.owner"));
        // Debug text shows the value name with an underscore, not the dotted text "google.com"
        // that string() returns.
        QCOMPARE(debugText(ProviderId(ProviderId::google_com)), QStringLiteral("ProviderId.google_com"));
    }

    // Words are split at separators and at a capital inside a lower-case word, so "storeOwner"
    // becomes two words while "STORE OWNER" is not broken at each letter.
    void formatedStringTitleCasesTheTranslation_data() {
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one word") << "owner"
                                  << "Owner";
        QTest::newRow("lower case with a blank") << "store owner"
                                                 << "Store Owner";
        QTest::newRow("upper case with a blank") << "STORE OWNER"
                                                 << "Store Owner";
        QTest::newRow("lower camel case") << "storeOwner"
                                          << "Store Owner";
        QTest::newRow("separators of every kind") << "store.owner/of_the\\shop-x"
                                                  << "Store Owner Of The Shop X";
        QTest::newRow("no Latin letters") << "مالك المتجر"
                                          << "مالك المتجر";
        // A run such as "__/ " collapses into one blank, and separators at the ends vanish instead
        // of leaving blanks.
        QTest::newRow("runs of separators, at the ends too") << "--مالك__/ المتجر."
                                                             << "مالك المتجر";
    }
    void formatedStringTitleCasesTheTranslation() {
        QFETCH(QString, translation);
        QFETCH(QString, shown);
        QVERIFY(assets_.isValid());
        // Opening a file for writing does not create missing directories, so the folder has to
        // exist first.
        QDir().mkpath(assets_.filePath("lang"));
        QFile file(assets_.filePath("lang/en.json"));
        // Every row rewrites the same file; truncation keeps the tail of a longer earlier
        // translation out of the JSON.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(QJsonObject{{"lang_id", "en"}, {"owner", translation}}).toJson());
        // Closing flushes the buffered text, so the loader reads a complete file.
        file.close();
        // The root has to change before load(), or the loader would not find the file just
        // written.
        Assets::setRoot(assets_.path());

        // A new loader for each row keeps the previous row's translation from being reused.
        auto loader = std::make_shared<TranslationLoader>(QLocale(QLocale::English));
        loader->load();
        // The callback ignores both arguments, as this test looks only at the returned text.
        const Translator translator(loader, [](const QString&, const std::optional<QLocale>&) {});
        QCOMPARE(Role(Role::owner).formatedString(translator), shown);
    }

    // The lookup uses the provider's text, ignoring case. An absent optional and an unknown text
    // both give no provider.
    void providerFromString_data() {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<std::optional<ProviderId>>("provider");
        QTest::newRow("dotted text") << std::optional<QString>("google.com")
                                     << std::optional<ProviderId>(ProviderId::google_com);
        QTest::newRow("capital G") << std::optional<QString>("Google.com")
                                   << std::optional<ProviderId>(ProviderId::google_com);
        QTest::newRow("password") << std::optional<QString>("PASSWORD")
                                  << std::optional<ProviderId>(ProviderId::password);
        QTest::newRow("last of the table")
            << std::optional<QString>("hotmail.com") << std::optional<ProviderId>(ProviderId::hotmail_com);
        // The underscore form is only the name in code, so it must not be accepted in place of
        // "google.com".
        QTest::newRow("value name is not the text")
            << std::optional<QString>("google_com") << std::optional<ProviderId>();
        QTest::newRow("absent") << std::optional<QString>() << std::optional<ProviderId>();
        QTest::newRow("unknown") << std::optional<QString>("gitlab.com") << std::optional<ProviderId>();
    }
    void providerFromString() {
        QFETCH(std::optional<QString>, text);
        QFETCH(std::optional<ProviderId>, provider);
        QCOMPARE(ProviderId::fromString(text), provider);
    }

    void providerTexts() {
        QStringList texts;
        for (const ProviderId id : ProviderId::values()) texts << id.string();
        // Pins both the texts and their order in the table.
        QCOMPARE(texts, QStringList({"password", "phone", "google.com", "facebook.com", "twitter.com",
                                     "github.com", "apple.com", "yahoo.com", "hotmail.com"}));
    }
};

// This main creates a core application only, so the tests here must not come to need GUI objects.
QTEST_GUILESS_MAIN(RoleTest)
#include "tst_role.moc"
