/*
 * Checks that SecureStorage keeps, removes and protects secrets in its file, with the key store
 * either not asked or asked in vain. Each test uses a file of its own under one temporary folder.
 * A restart is played by a second storage object on the same file, and the operations are tasks
 * awaited one after another.
 */
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include "plugins/secure_storage/secure_storage.h"
#include "tests/support/await_task.h"

using plugins::SecureStorage;

// The secrets of the session, kept in the owner-only file when the desktop
// has no key store (as on this test machine, where no session bus answers).
class SecureStorageTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // The folders above the file do not exist yet, so a first write has to create them. Only the
    // damaged-file test makes them itself.
    QString fileIn(const QString& name) const { return dir_.filePath(name + "/private/secrets.json"); }

private slots:
    // This has to be set before the first storage object is made, since a connection to the bus
    // goes to the address it finds then.
    void initTestCase() {
        // No session bus: the key store cannot answer, quickly.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir_.filePath("no-bus").toUtf8());
    }

    void keepsSecretsAcrossInstances_data() {
        QTest::addColumn<bool>("askKeyStore");
        QTest::newRow("file only") << false;
        QTest::newRow("key store missing, file used") << true;
    }

    void keepsSecretsAcrossInstances() {
        QFETCH(bool, askKeyStore);
        // The row's name becomes a folder name, so the two rows do not see each other's secrets.
        const QString file = fileIn(QTest::currentDataTag());
        {
            SecureStorage storage("tavok-test", file, askKeyStore);
            testing::awaitTask(storage.write("refresh", "secret-one"));
            testing::awaitTask(storage.write("other", "secret-two"));
            QCOMPARE(testing::awaitTask(storage.read("refresh")), std::optional<QString>("secret-one"));
        }
        // The first storage object is gone by now, so what this one reads has to come from the
        // disk.
        SecureStorage restarted("tavok-test", file, askKeyStore);
        QCOMPARE(testing::awaitTask(restarted.read("refresh")), std::optional<QString>("secret-one"));
        testing::awaitTask(restarted.remove("refresh"));
        QCOMPARE(testing::awaitTask(restarted.read("refresh")), std::nullopt);
        QCOMPARE(testing::awaitTask(restarted.read("other")), std::optional<QString>("secret-two"));
        // A name that was never written reads like a removed one: empty, without an exception.
        QCOMPARE(testing::awaitTask(restarted.read("never written")), std::nullopt);
    }

    void fileIsOwnerOnly() {
        const QString file = fileIn("modes");
        SecureStorage storage("tavok-test", file, false);
        testing::awaitTask(storage.write("refresh", "secret"));
        // Owner, group and others; Qt's "user" bits only repeat the owner's for us.
        const auto visible = QFile::Permissions(0x7077);
        // The mask leaves 0x7000 for the owner, 0x0070 for the group and 0x0007 for others. Read
        // access for the group would add 0x0040 and fail the comparison.
        QCOMPARE(QFileInfo(file).permissions() & visible, QFile::ReadOwner | QFile::WriteOwner);
        // The folder also needs the owner's execute bit, without which the file inside could not
        // be opened.
        QCOMPARE(QFile::permissions(QFileInfo(file).absolutePath()) & visible,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void damagedFileFailsWithoutLosingIt() {
        const QString file = fileIn("damaged");
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("{not json");
        damaged.close();

        SecureStorage storage("tavok-test", file, false);
        bool failed = false;
        try {
            testing::awaitTask(storage.write("refresh", "Zq81-value"));
        } catch (const std::runtime_error& error) {
            // The value is an unmistakable text, so its absence from the message shows that a
            // failed write does not reveal the secret.
            failed = QString(error.what()).contains("damaged") && !QString(error.what()).contains("Zq81");
        }
        QVERIFY(failed);
        QVERIFY(damaged.open(QIODevice::ReadOnly));
        QCOMPARE(damaged.readAll(), QByteArray("{not json"));
    }
};

QTEST_GUILESS_MAIN(SecureStorageTest)
#include "tst_secure_storage.moc"
