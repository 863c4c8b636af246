/*
 * Exercises a file store over a real SQLite database and a temporary folder: who may write where,
 * which paths and links are refused, and how links behave over overwrites, removals and new
 * instances. Each test starts from init(), which seeds the membership documents and builds the
 * FileStore on them. put() returns a link, and read() and remove() take that link, so many tests
 * chain these calls. Refusals are checked by error code and often by listing the files left on
 * disk; an empty code means the call went through.
 */
#include <QtTest>

#include "tests/backend/writes.h"

#include "backend/file_store.h"
#include "backend/sqlite_document_store.h"
#include "tests/support/files_under.h"

using backend::DocumentStore;
using backend::FileStore;
using backend::SqliteDocumentStore;
using testing::errorCodeOf;
using testing::set;

// A store "s1" with an owner, an admin, an employee and a carrier, and a
// stranger who belongs to no store.
class FileStoreTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<DocumentStore> documents_;
    // Built from *documents_ and declared after it, because members are destroyed in reverse
    // order.
    std::unique_ptr<FileStore> files_;

    // Contains a space and colons, so a link to it needs percent encoding.
    static constexpr auto photo = "stores/s1/products/p1/2026-12-14 09:30:00.123456.png";

    // Every file under the files folder, relative to it.
    QStringList filesOnDisk() const { return testing::filesUnder(dir_->filePath("files")); }

private slots:
    // Runs before each test function and each data row, so they all begin with an empty folder and
    // a new database.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        documents_ = std::make_unique<SqliteDocumentStore>(dir_->filePath("db.sqlite"));
        // Maps user id to role. The two are spelled the same, so the tables below can name a
        // caller by role.
        const QVariantMap employees{
            {"owner", "owner"}, {"admin", "admin"}, {"employee", "employee"}, {"carrier", "carrier"}};
        engine::db::Batch seed{set("stores/s1", {{"name", "Feu Stop"}, {"employees", employees}}),
                               set("users/stranger", {{"name", "S"}})};
        // Membership is kept on both sides: the store lists its users, and each user's document
        // names the store with the same role.
        for (auto it = employees.constBegin(); it != employees.constEnd(); ++it)
            seed << set("users/" + it.key(), {{"stores", QVariantMap{{"s1", *it}}}});
        documents_->commit(seed);  // written as the membership operations would
        files_ = std::make_unique<FileStore>(dir_->path(), *documents_);
        // Links start with this address. The tests start no server there, since read() and
        // remove() take the text of the link.
        files_->setBaseUrl("http://127.0.0.1:8123");
    }

    void progressRisesToExactlyOne_data() {
        QTest::addColumn<qsizetype>("size");
        // With no bytes to count, put() still has to report a step, because the test refuses an
        // empty list.
        QTest::newRow("empty") << qsizetype(0);
        QTest::newRow("one byte") << qsizetype(1);
        // This is 307207 bytes, an odd number, so any even chunk size leaves a shorter last chunk.
        QTest::newRow("several chunks") << qsizetype(300 * 1024 + 7);
    }
    void progressRisesToExactlyOne() {
        QFETCH(qsizetype, size);
        QList<double> steps;
        const QByteArray bytes(size, 'x');
        // The steps are examined as soon as put() returns, so the reports have to arrive during
        // the call.
        const QString link =
            files_->put("employee", photo, bytes, "image/png", [&](double fraction) { steps << fraction; });

        QVERIFY(!steps.isEmpty());
        // QCOMPARE allows a small tolerance for doubles; the loop below adds the strict bound that
        // no step goes beyond 1.0.
        QCOMPARE(steps.last(), 1.0);
        for (qsizetype i = 0; i < steps.size(); ++i) {
            QVERIFY2(steps[i] > 0.0 && steps[i] <= 1.0, qPrintable(QString::number(steps[i])));
            // Strictly rising, so a repeated fraction fails too, such as a second 1.0 at the end.
            if (i > 0) QVERIFY(steps[i] > steps[i - 1]);
        }
        const auto stored = files_->read(link);
        QCOMPARE(stored.bytes, bytes);
        QCOMPARE(stored.contentType, QString("image/png"));
    }

    void linkNamesTheEncodedPathAndKeepsAcrossOverwrites() {
        const QString first = files_->put("employee", photo, "old", "image/png");
        // The slashes become %2F, so the whole stored path is a single URL segment after /files/.
        // The space turns into %20 and the colon into %3A.
        QVERIFY2(first.startsWith(
                     "http://127.0.0.1:8123/files/stores%2Fs1%2Fproducts%2Fp1%2F2026-12-14%2009%3A30"),
                 qPrintable(first));
        QVERIFY(first.contains("?token="));

        // A different user and content type: the link depends on neither, while bytes and type are
        // both replaced.
        const QString second = files_->put("admin", photo, "new bytes", "image/jpeg");
        QCOMPARE(second, first);
        const auto stored = files_->read(first);
        QCOMPARE(stored.bytes, QByteArray("new bytes"));
        QCOMPARE(stored.contentType, QString("image/jpeg"));

        // The records survive a restart, and links from another server address still read.
        files_ = std::make_unique<FileStore>(dir_->path(), *documents_);
        files_->setBaseUrl("http://127.0.0.1:9999");
        // Equal after swapping the port, so the token is the stored one and not newly drawn by the
        // new instance.
        QCOMPARE(files_->put("employee", photo, "third", "image/png"),
                 QString(first).replace("8123", "9999"));
        QCOMPARE(files_->read(first).bytes, QByteArray("third"));
    }

    // Both paths end in the same file name, so a token made from the name alone would fail here.
    void distinctPathsGetDistinctTokens() {
        const QString a = files_->put("employee", "stores/s1/clients/c1/avatar.png", "a", "image/png");
        const QString b = files_->put("employee", "stores/s1/clients/c2/avatar.png", "b", "image/png");
        QCOMPARE(QUrlQuery(QUrl(a)).queryItemValue("token").size(), 32);
        QVERIFY(QUrlQuery(QUrl(a)).queryItemValue("token") != QUrlQuery(QUrl(b)).queryItemValue("token"));
    }

    void badLinksAreRefused_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("error");
        // Names the file that the test stores before it tries the link, so in the token rows
        // nothing but the token is wrong.
        const QString good = "http://127.0.0.1:8123/files/users%2Fstranger%2Favatar.png?token=";
        QTest::newRow("wrong token") << good + "00000000000000000000000000000000"
                                     << "permission-denied";
        QTest::newRow("no token") << "http://127.0.0.1:8123/files/users%2Fstranger%2Favatar.png"
                                  << "permission-denied";
        // The token is made up as well, yet the answer is not-found: an unknown path is reported
        // as such and not as a bad token.
        QTest::newRow("unknown path") << "http://127.0.0.1:8123/files/users%2Fstranger%2Fother.png?token=x"
                                      << "not-found";
        QTest::newRow("not under files")
            << "http://127.0.0.1:8123/other/users%2Fstranger%2Favatar.png?token=x"
            << "invalid-argument";
        // Decodes to ../../db.sqlite, which would climb out of the files folder. It counts as a
        // malformed link, not as a missing file.
        QTest::newRow("traversal") << "http://127.0.0.1:8123/files/..%2F..%2Fdb.sqlite?token=x"
                                   << "invalid-argument";
        QTest::newRow("not a link") << ""
                                    << "invalid-argument";
    }
    void badLinksAreRefused() {
        QFETCH(QString, link);
        QFETCH(QString, error);
        const QString good = files_->put("stranger", "users/stranger/avatar.png", "me", "image/png");
        // Guards the table itself: a row that happened to hold the real link would test nothing.
        QVERIFY(link != good);
        QCOMPARE(errorCodeOf([&] { files_->read(link); }), error);
        // The stranger may write in this folder, so the refusal comes from the link and not from
        // the caller's rights.
        QCOMPARE(errorCodeOf([&] { files_->remove("stranger", link); }), error);
        // Neither the failed read nor the failed removal may have touched the real file.
        QCOMPARE(files_->read(good).bytes, QByteArray("me"));
    }

    void oddPathsAreRefused_data() {
        QTest::addColumn<QString>("path");
        // Starts in the caller's own folder but would resolve to one that belongs to admin.
        QTest::newRow("parent") << "users/owner/../admin/avatar.png";
        QTest::newRow("only parent") << "users/owner/..";
        QTest::newRow("current") << "users/owner/./avatar.png";
        QTest::newRow("backslash") << "users/owner\\avatar.png";
        // Joined from parts, because a NUL inside the literal would end the text when it is
        // converted to a QString.
        QTest::newRow("nul") << QString("users/owner/a") + QChar(u'\0') + ".png";
        QTest::newRow("leading slash") << "/users/owner/avatar.png";
        QTest::newRow("empty segment") << "users//owner/avatar.png";
        QTest::newRow("trailing slash") << "users/owner/";
        QTest::newRow("empty") << "";
    }
    void oddPathsAreRefused() {
        QFETCH(QString, path);
        // Some rows also lie outside what owner may write, such as the empty path, and still give
        // invalid-argument: a path's form counts before the rights to it.
        QCOMPARE(errorCodeOf([&] { files_->put("owner", path, "x", "image/png"); }),
                 QString("invalid-argument"));
        QCOMPARE(filesOnDisk(), QStringList());
    }

    void rights_data() {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");
        // Declares two strings: ok stays empty, which stands for no error, and denied gets the
        // code.
        const QString ok, denied = "permission-denied";
        QTest::newRow("own avatar") << "stranger"
                                    << "users/stranger/avatar.png" << ok;
        QTest::newRow("another's avatar") << "owner"
                                          << "users/stranger/avatar.png" << denied;
        QTest::newRow("signed out") << ""
                                    << "users/stranger/avatar.png" << denied;
        QTest::newRow("employee: client") << "employee"
                                          << "stores/s1/clients/c1/avatar.png" << ok;
        QTest::newRow("employee: product") << "employee" << photo << ok;
        QTest::newRow("carrier: client") << "carrier"
                                         << "stores/s1/clients/c1/avatar.png" << denied;
        QTest::newRow("stranger: product") << "stranger" << photo << denied;
        // The seed has no s2, so being owner of s1 gives no role there.
        QTest::newRow("other store") << "owner"
                                     << "stores/s2/clients/c1/avatar.png" << denied;
        QTest::newRow("admin: logo") << "admin"
                                     << "stores/s1/logo.png" << ok;
        QTest::newRow("owner: cover") << "owner"
                                      << "stores/s1/cover.png" << ok;
        QTest::newRow("employee: logo") << "employee"
                                        << "stores/s1/logo.png" << denied;
        QTest::newRow("employee: cover") << "employee"
                                         << "stores/s1/cover.png" << denied;
        // A logo or cover may lie directly in the store folder, as logo.png, or in a folder of
        // that name, as logo/4f1c.png. One level more, as in the "deeper" row, is refused.
        QTest::newRow("admin: new logo") << "admin"
                                         << "stores/s1/logo/4f1c.png" << ok;
        QTest::newRow("owner: new cover") << "owner"
                                          << "stores/s1/cover/9a2b.png" << ok;
        QTest::newRow("employee: new logo") << "employee"
                                            << "stores/s1/logo/4f1c.png" << denied;
        QTest::newRow("logo folder, deeper") << "owner"
                                             << "stores/s1/logo/a/b.png" << denied;
        // Even owner cannot write under a store freely: a name outside the known places is
        // refused.
        QTest::newRow("other store file") << "owner"
                                          << "stores/s1/notes.txt" << denied;
        // Names a client's folder and no file in it. The feedback and user rows ending in "itself"
        // check the same.
        QTest::newRow("client folder itself") << "owner"
                                              << "stores/s1/clients/c1" << denied;
        QTest::newRow("requests") << "owner"
                                  << "stores/s1/requests/r1/a.png" << denied;
        QTest::newRow("outside both") << "owner"
                                      << "feedback/shot.png" << denied;
        // A feedback path names the store and then the sender. The caller has to be that sender
        // and a member of the store, so a carrier passes here although client files are closed to
        // that role.
        QTest::newRow("member: own feedback") << "carrier"
                                              << "feedback/s1/carrier/t.png" << ok;
        QTest::newRow("feedback as another") << "owner"
                                             << "feedback/s1/carrier/t.png" << denied;
        QTest::newRow("feedback to a stranger's store") << "stranger"
                                                        << "feedback/s1/stranger/t.png" << denied;
        QTest::newRow("feedback folder itself") << "owner"
                                                << "feedback/s1/owner" << denied;
        QTest::newRow("user folder itself") << "stranger"
                                            << "users/stranger" << denied;
    }
    void rights() {
        QFETCH(QString, uid);
        QFETCH(QString, path);
        QFETCH(QString, error);
        QCOMPARE(errorCodeOf([&] { files_->put(uid, path, "x", "image/png"); }), error);
        // A granted put leaves exactly its own path, which also rules out leftover temporary
        // files; a refused one leaves nothing.
        QCOMPARE(filesOnDisk(), error.isEmpty() ? QStringList{path} : QStringList{});
    }

    void removeIsCheckedLikeWrites() {
        const QString logo = files_->put("owner", "stores/s1/logo.png", "logo", "image/png");
        QCOMPARE(errorCodeOf([&] { files_->remove("employee", logo); }), QString("permission-denied"));
        // read() takes no user, so the link alone can show that the refused removal left the file
        // in place.
        QCOMPARE(files_->read(logo).bytes, QByteArray("logo"));
        // Whoever may not write there learns nothing of which files exist.
        const QString missing = "http://127.0.0.1:8123/files/stores%2Fs1%2Fcover.png?token=x";
        // The second link has a made-up token and no file behind it, so the caller's rights have
        // to be judged before either of these.
        for (const QString& link : {logo, missing})
            QCOMPARE(errorCodeOf([&] { files_->remove("stranger", link); }), QString("permission-denied"));

        // Admin did not upload this file: removal needs the right to write at the path, not to be
        // the uploader.
        files_->remove("admin", logo);
        QCOMPARE(filesOnDisk(), QStringList());
        QCOMPARE(errorCodeOf([&] { files_->read(logo); }), QString("not-found"));
        QCOMPARE(errorCodeOf([&] { files_->remove("admin", logo); }), QString("not-found"));

        // A new upload under the path gets a new link: the old one stays dead.
        const QString again = files_->put("owner", "stores/s1/logo.png", "logo 2", "image/png");
        QVERIFY(again != logo);
        // No longer not-found as above: the path has a record again, but with another token.
        QCOMPARE(errorCodeOf([&] { files_->read(logo); }), QString("permission-denied"));
    }

    void oversizedUploadChangesNothing() {
        files_->setMaxUploadBytes(10);
        // Ten bytes against a limit of 10 are accepted; the same text with an eleventh byte is
        // refused below.
        const QString link = files_->put("employee", photo, "0123456789", "image/png");
        bool reported = false;
        QCOMPARE(errorCodeOf([&] {
                     files_->put("employee", photo, "0123456789A", "image/jpeg",
                                 [&](double) { reported = true; });
                 }),
                 QString("invalid-argument"));
        // This path holds nothing yet, so the limit is shown for a new file as well as for an
        // overwrite.
        QCOMPARE(errorCodeOf([&] {
                     files_->put("employee", "stores/s1/clients/c1/avatar.png", "0123456789A", "image/png");
                 }),
                 QString("invalid-argument"));
        // The size is judged before the first progress report.
        QVERIFY(!reported);
        QCOMPARE(filesOnDisk(), QStringList{photo});
        // The refused put carried image/jpeg, so a record changed too early would show here as the
        // wrong type.
        const auto stored = files_->read(link);
        QCOMPARE(stored.bytes, QByteArray("0123456789"));
        QCOMPARE(stored.contentType, QString("image/png"));
    }

    void defaultLimitIsTwentyMebibytes() {
        QCOMPARE(errorCodeOf([&] {
                     // One byte more than 20 * 1024 * 1024 = 20971520. setMaxUploadBytes() is not
                     // called, so the store's starting limit applies.
                     files_->put("employee", photo, QByteArray(20 * 1024 * 1024 + 1, 'x'), "image/png");
                 }),
                 QString("invalid-argument"));
        QCOMPARE(filesOnDisk(), QStringList());
    }
};

QTEST_GUILESS_MAIN(FileStoreTest)
#include "tst_file_store.moc"
