/*
 * Checks small conversions from platform data to the app's own values, and what comes back when
 * the input is unknown, empty or malformed. In most of them the answer is an optional or a list,
 * so unrecognised input gives an empty result and no error. The image source names depend on the
 * translation assets, whose root is set once before the first test. The other tests need no shared
 * state.
 */
#include <QtTest>

#include "extensions/my_country.h"
#include "extensions/my_image_source.h"
#include "models/barcode_extension.h"
#include "models/my_fb_user.h"
#include "models/my_fb_user_info.h"
#include "models/my_settable_metadata.h"
#include "utils/assets.h"
#include "utils/translation_loader.h"
#include "utils/translator.h"

using OptionalUrl = std::optional<QUrl>;
// Registers the optional types so that they can be columns in the scanned code table.
Q_DECLARE_METATYPE(OptionalUrl)
Q_DECLARE_METATYPE(std::optional<UrlBookmark>)

// Small values the platform hands over: picked image sources, upload
// metadata, scanned codes, countries and the sign-in providers of an account.
class PlatformValuesTest : public QObject {
    Q_OBJECT

private slots:
    // Has to run before a TranslationLoader loads its texts; QTest calls initTestCase ahead of all
    // tests.
    void initTestCase() { Assets::setRoot(TAVOK_SOURCE_ASSETS); }

    void imageSourceNames_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("camera");
        QTest::addColumn<QString>("gallery");
        QTest::newRow("en") << QLocale(QLocale::English, QLocale::UnitedStates) << "Camera"
                            << "Gallery";
        QTest::newRow("ar") << QLocale(QLocale::Arabic, QLocale::Algeria) << "الكاميرا"
                            << "المعرض";
        QTest::newRow("fr") << QLocale(QLocale::French, QLocale::France) << "Appareil photo"
                            << "Galerie";
    }
    void imageSourceNames() {
        QFETCH(QLocale, locale);
        QFETCH(QString, camera);
        QFETCH(QString, gallery);
        auto loader = std::make_shared<TranslationLoader>(locale);
        // The texts are loaded before the translator is used, once per locale row.
        loader->load();
        const Translator translator(loader, [](const QString& key, const std::optional<QLocale>&) {
            // QFAIL returns from this callback only: the failure is recorded, but the test
            // function goes on to its comparisons.
            QFAIL(qPrintable("missing key " + key));
        });
        QCOMPARE(MyImageSource::trString(ImageSource::camera, translator), camera);
        QCOMPARE(MyImageSource::trString(ImageSource::gallery, translator), gallery);
    }

    void metadataKeepsOnlyTheContentType() {
        const SettableMetadata picked{QStringLiteral("image/png"), {{"owner", "me"}}};
        const SettableMetadata pngOnly{QStringLiteral("image/png"), {}};
        // The custom entry "owner" is dropped and the content type stays. Without a content type,
        // as in the next check, nothing is left and the result equals a default value.
        QCOMPARE(MySettableMetadata::copyWith(picked), pngOnly);
        QCOMPARE(MySettableMetadata::copyWith(SettableMetadata{std::nullopt, {{"a", "b"}}}),
                 SettableMetadata{});
    }

    void scannedCodeLink_data() {
        QTest::addColumn<std::optional<UrlBookmark>>("bookmark");
        QTest::addColumn<OptionalUrl>("link");
        // The values are wrapped explicitly because a row must supply exactly the type of its
        // column.
        QTest::newRow("link") << std::optional<UrlBookmark>(
                                     UrlBookmark{"Team", "https://tavok.app/roles?x=1"})
                              << OptionalUrl(QUrl("https://tavok.app/roles?x=1"));
        QTest::newRow("no bookmark") << std::optional<UrlBookmark>() << OptionalUrl();
        // An empty address is no link, so the result is an empty optional and not an empty QUrl.
        QTest::newRow("empty bookmark")
            << std::optional<UrlBookmark>(UrlBookmark{std::nullopt, ""}) << OptionalUrl();
        // The bracket of the IPv6 host is never closed, so QUrl cannot parse the address and the
        // code has no link.
        QTest::newRow("no valid link")
            << std::optional<UrlBookmark>(UrlBookmark{std::nullopt, "http://[::1"}) << OptionalUrl();
    }
    void scannedCodeLink() {
        QFETCH(std::optional<UrlBookmark>, bookmark);
        QFETCH(OptionalUrl, link);
        // Each code also has the raw text "raw"; the rows without a usable bookmark show that it
        // is not taken as a link.
        QCOMPARE(BarcodeExtension::uri(Barcode{"raw", bookmark}), link);
    }

    void countryCurrencySymbol() {
        QCOMPARE(MyCountry::symbol("DZD"), std::optional<QString>("din"));
        QCOMPARE(MyCountry::symbol("THB"), std::optional<QString>("฿"));
        // An unknown currency code gives no symbol; the code itself is not used in its place.
        QCOMPARE(MyCountry::symbol("XYZ"), std::optional<QString>());
    }

    void accountProviders() {
        // "Google.com" must match in spite of its capital, and "unknown.org" is skipped without
        // disturbing the order of the others.
        const QStringList entries = {"Google.com", "unknown.org", "password"};
        QCOMPARE(MyFBUser::providers(entries),
                 QList<ProviderId>({ProviderId::google_com, ProviderId::password}));
        QVERIFY(MyFBUser::has_password_provider(entries));
        QVERIFY(MyFBUser::has_google_com_provider(entries));
        QVERIFY(!MyFBUser::has_facebook_com_provider(entries));
        QVERIFY(MyFBUser::has_facebook_com_provider({"facebook.com"}));
        QVERIFY(MyFBUser::providers({}).isEmpty());
    }

    void providerEntry() {
        QCOMPARE(MyFBUserInfo::provider("phone"), std::optional<ProviderId>(ProviderId::phone));
        // Only known provider ids count: "phone" is one, "sms" is not. The yes-or-no helpers below
        // likewise answer false for "sms".
        QCOMPARE(MyFBUserInfo::provider("sms"), std::optional<ProviderId>());
        QVERIFY(MyFBUserInfo::is_password_provider("password"));
        QVERIFY(!MyFBUserInfo::is_password_provider("google.com"));
        QVERIFY(MyFBUserInfo::is_google_com_provider("GOOGLE.COM"));
        QVERIFY(!MyFBUserInfo::is_google_com_provider("sms"));
    }
};

QTEST_GUILESS_MAIN(PlatformValuesTest)
#include "tst_platform_values.moc"
