/*
 * Loads the phone number library at run time through ProgramPart and uses it, then checks the
 * errors for a part that cannot be had. A loaded part is returned by reference and stays the same
 * object on later loads; a failed load throws std::runtime_error with the reason and the folder
 * searched.
 */
#include <QtTest>
#include <stdexcept>

#include "utils/phone_number_library.h"
#include "utils/program_part.h"

// The parts the logic loads on first use, found beside its own libraries.
class ProgramPartTest : public QObject {
    Q_OBJECT

private slots:
    void aPartAnswersOnceLoaded() {
        const auto& phones = ProgramPart::load<PhoneNumberLibrary>(PhoneNumberLibrary::fileName,
                                                                   PhoneNumberLibrary::entryName);
        const std::optional<PhoneNumberRules::Parsed> parsed =
            phones.parse(QStringLiteral("+213 550 12 34 56"));
        // Must pass before the result is dereferenced below; an unparsed number gives an empty
        // optional.
        QVERIFY(parsed);
        QCOMPARE(parsed->regionCode, QStringLiteral("DZ"));
        QCOMPARE(parsed->nationalNumber, QStringLiteral("550123456"));
        // Loaded again, the same part answers.
        QCOMPARE(&ProgramPart::load<PhoneNumberLibrary>(PhoneNumberLibrary::fileName,
                                                        PhoneNumberLibrary::entryName),
                 &phones);
    }

    void aPartThatCannotBeLoadedIsNamed_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("said");
        QTest::newRow("missing file") << QByteArray("libapp_nowhere.so") << QByteArray("tavokNothing")
                                      << QStringLiteral("libapp_nowhere.so cannot be loaded");
        // Here the file itself is found and only the entry is absent, so this row reaches the
        // second of the two failures.
        QTest::newRow("no such entry")
            << QByteArray(PhoneNumberLibrary::fileName) << QByteArray("tavokNothing")
            << QStringLiteral("libapp_phone.so has no entry \"tavokNothing\"");
    }
    void aPartThatCannotBeLoadedIsNamed() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, entry);
        QFETCH(QString, said);
        try {
            ProgramPart::load<PhoneNumberLibrary>(file.constData(), entry.constData());
            // Reached only when load returns without throwing; QFAIL then ends the test.
            QFAIL("the part loaded");
        } catch (const std::runtime_error& error) {
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.contains(said), qPrintable(message));
            QVERIFY2(message.contains(ProgramPart::folder()), qPrintable(message));
        }
    }
};

// No widget or font is used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(ProgramPartTest)
#include "tst_program_part.moc"
