#include <QtTest>

#include <QJsonDocument>
#include <QJsonObject>

// The translation files shipped with the app: each names its language, and
// the three carry the same keys, so no text falls back to English or to its
// key by accident.
class TranslationFilesTest : public QObject {
    Q_OBJECT

    static QVariantMap read(const QString& code) {
        QFile file(QStringLiteral(TAVOK_SOURCE_ASSETS "/lang/%1.json").arg(code));
        if (!file.open(QIODevice::ReadOnly)) return {};
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError) return {};
        return document.object().toVariantMap();
    }

    // Every text's dotted path.
    static QStringList paths(const QVariantMap& table, const QString& prefix = {}) {
        QStringList all;
        for (auto entry = table.constBegin(); entry != table.constEnd(); ++entry) {
            const QString path = prefix.isEmpty() ? entry.key() : prefix + '.' + entry.key();
            if (entry->typeId() == QMetaType::QVariantMap)
                all << paths(entry->toMap(), path);
            else
                all << path;
        }
        return all;
    }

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
};

QTEST_GUILESS_MAIN(TranslationFilesTest)
#include "tst_translation_files.moc"
