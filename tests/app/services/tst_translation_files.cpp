/*
 * Reads the shipped JSON language files straight from the source tree and flattens their nested
 * tables into one map from dotted path to text. One test compares the flattened key lists of
 * Arabic and French with the English one. The other sends each flattened key through a real loader
 * and translator and expects the text that the file holds.
 */
#include <QtTest>

#include <QJsonDocument>
#include <QJsonObject>

#include "utils/assets.h"
#include "utils/local_s.h"
#include "utils/translation_loader.h"
#include "utils/translator.h"

// The translation files shipped with the app: each names its language, and
// the three carry the same keys, so no text falls back to English or to its
// key by accident; and the interface finds each text under its key.
class TranslationFilesTest : public QObject {
    Q_OBJECT

    static QVariantMap read(const QString& code) {
        QFile file(QStringLiteral(TAVOK_SOURCE_ASSETS "/lang/%1.json").arg(code));
        if (!file.open(QIODevice::ReadOnly)) return {};
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        // A missing file and broken JSON both come back as an empty map, so callers check for
        // emptiness before they compare anything.
        if (error.error != QJsonParseError::NoError) return {};
        return document.object().toVariantMap();
    }

    // Every text under its dotted path.
    static QMap<QString, QString> texts(const QVariantMap& table, const QString& prefix = {}) {
        QMap<QString, QString> all;
        for (auto entry = table.constBegin(); entry != table.constEnd(); ++entry) {
            // At the top level the path is the key alone; below it the parent path goes in front,
            // so {"group": {"item": "Item"}} yields "group.item" with the text "Item".
            const QString path = prefix.isEmpty() ? entry.key() : prefix + '.' + entry.key();
            if (entry->typeId() == QMetaType::QVariantMap)
                all.insert(texts(entry->toMap(), path));
            else
                all.insert(path, entry->toString());
        }
        return all;
    }
    static QStringList paths(const QVariantMap& table) { return texts(table).keys(); }

private slots:
    void everyLanguageHasEveryKey_data() {
        QTest::addColumn<QString>("code");
        QTest::newRow("ar") << "ar";
        QTest::newRow("fr") << "fr";
    }
    void everyLanguageHasEveryKey() {
        QFETCH(QString, code);
        const QVariantMap english = read("en");
        const QVariantMap other = read(code);
        QVERIFY2(!other.isEmpty(), "the file is missing or not valid JSON");
        QCOMPARE(other.value("lang_id").toString(), code);
        QCOMPARE(english.value("lang_id").toString(), QStringLiteral("en"));
        QStringList expected = paths(english);
        QStringList actual = paths(other);
        expected.sort();
        actual.sort();
        QCOMPARE(actual, expected);
    }

    // Keys that are sentences with full stops of their own translate too.
    void everyKeyFindsItsText_data() {
        QTest::addColumn<QString>("code");
        for (const QString& code : LocalS::supportedLocaleCodes()) QTest::newRow(qPrintable(code)) << code;
    }
    void everyKeyFindsItsText() {
        QFETCH(QString, code);
        Assets::setRoot(TAVOK_SOURCE_ASSETS);
        // The code's position in one list picks the locale from the other, so the two lists must
        // keep the same order.
        const QLocale locale = LocalS::supportedLocales()[LocalS::supportedLocaleCodes().indexOf(code)];
        auto loader = std::make_shared<TranslationLoader>(locale);
        loader->load();
        QStringList missing;
        const Translator translator(loader, [&missing](const QString& key, const auto&) { missing << key; });
        const QMap<QString, QString> table = texts(read(code));
        QVERIFY(!table.isEmpty());
        for (auto entry = table.constBegin(); entry != table.constEnd(); ++entry)
            QCOMPARE(translator.translate(entry.key()), entry.value());
        // Comparing texts is not enough: a key that is not found shows itself, which looks right
        // wherever the text equals its key. The reports reveal such a miss.
        QCOMPARE(missing, QStringList());
    }
};

QTEST_GUILESS_MAIN(TranslationFilesTest)
#include "tst_translation_files.moc"
