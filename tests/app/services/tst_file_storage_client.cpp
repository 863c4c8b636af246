/*
 * Uploads, fetches and deletes files through the storage client and compares its answers with what
 * the download server serves and what lies on disk. The bridge and the server work on the same
 * temporary folder and the same documents database, in which init() first stores who belongs to
 * which store. follow() runs an upload to its end and gathers its snapshots, errors and outcome in
 * one Upload, while fetch() asks for a link over HTTP. The rights in a test depend on the caller
 * last set on the bridge, which is u1 after init().
 */
#include <httplib.h>

#include <QtTest>
#include <memory>

#include "backend/functions_server.h"
#include "backend/sqlite_document_store.h"
#include "engine/database/database_error.h"
#include "plugins/file_storage/file_storage_bridge.h"
#include "services/storage/file_storage.h"
#include "services/storage/storage_reference.h"
#include "services/storage/upload_task.h"
#include "tests/support/await_task.h"
#include "tests/support/database_errors.h"
#include "tests/support/files_under.h"
#include "tests/support/stream_recorder.h"

using engine::db::WriteKind;
using testing::failureOf;

namespace {

const QString kAvatar = QStringLiteral("users/u1/avatar.png");
// The blank and the colons in this name have to survive the way into a link and back through
// refFromURL().
const QString kPhoto = QStringLiteral("stores/s1/products/p1/2026-12-14 09:30:00.123456.png");

SettableMetadata png() {
    return {QStringLiteral("image/png"), {}};
}

// What the download server answers for a link.
struct Fetched {
    // Stays 0 when the link is not from this server or the request fails, so it matches no
    // expected HTTP status.
    int status = 0;
    QByteArray body;
    QString contentType;
};

// Everything one upload told its watcher, and how it ended.
struct Upload {
    std::vector<TaskSnapshot> snapshots;
    std::vector<QString> errors;
    // Stays empty when the upload fails, since awaitTask() then throws before the assignment.
    QString link;
    QString failure;  // the error code, when it failed
};

}  // namespace

// The storage client over the real bridge, on a temporary data folder whose
// links the real download server answers. Store s1 has its owner u1 and its
// employee u2; store s2 belongs to u9.
class FileStorageClientTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<backend::FunctionsServer> server_;
    std::unique_ptr<plugins::FileStorageBridge> bridge_;

    // Wraps the bridge of the current test, so init() must have run.
    FileStorage storage() { return FileStorage(*bridge_); }

    Fetched fetch(const QString& link) {
        const QString base = server_->baseUrl() + "/files/";
        if (!link.startsWith(base)) return {};
        httplib::Client client("127.0.0.1", server_->port());
        // Cuts off only the address of the server, so "/files/" and all that follows it, a query
        // included, is requested as the link has it.
        const auto result = client.Get(link.mid(server_->baseUrl().size()).toStdString());
        if (!result) return {};
        return {result->status, QByteArray::fromStdString(result->body),
                QString::fromStdString(result->get_header_value("Content-Type"))};
    }

    // Runs the task to its end, watching its snapshots from the start.
    static Upload follow(const UploadTask& task) {
        Upload upload;
        testing::StreamRecorder<TaskSnapshot> watcher(task.snapshotEvents());
        try {
            upload.link = testing::awaitTask(task.completion());
        } catch (const engine::db::DatabaseError& error) {
            upload.failure = error.codeName();
        }
        // The end of the completion does not tell that the snapshots have all arrived, so their
        // own end is awaited too. Running out of time becomes an entry in errors, which the tests
        // compare, instead of a test that hangs.
        if (!QTest::qWaitFor([&] { return watcher.done(); }))
            upload.errors.push_back("the snapshots never ended");
        upload.snapshots = watcher.values();
        upload.errors.insert(upload.errors.end(), watcher.errors().begin(), watcher.errors().end());
        return upload;
    }

    Upload put(const QString& path, const QByteArray& bytes, const SettableMetadata& metadata = png()) {
        return follow(storage().ref(path).putData(bytes, metadata));
    }

    // Every file under the files folder, relative to it.
    QStringList filesOnDisk() const { return testing::filesUnder(dir_->filePath("files")); }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        const QString documents = dir_->filePath("documents.sqlite");
        // The store is a temporary object: it commits and is closed at the end of this statement,
        // before the server and the bridge get the same database. Each membership is written on
        // both sides, in the store and in the user.
        backend::SqliteDocumentStore(documents).commit(
            {{WriteKind::Set, "stores/s1", {{"employees", QVariantMap{{"u1", "owner"}, {"u2", "employee"}}}}},
             {WriteKind::Set, "stores/s2", {{"employees", QVariantMap{{"u9", "owner"}}}}},
             {WriteKind::Set, "users/u1", {{"stores", QVariantMap{{"s1", "owner"}}}}},
             {WriteKind::Set, "users/u2", {{"stores", QVariantMap{{"s1", "employee"}}}}},
             {WriteKind::Set, "users/u9", {{"stores", QVariantMap{{"s2", "owner"}}}}}});
        server_ = std::make_unique<backend::FunctionsServer>(dir_->path(), documents);
        bridge_ = std::make_unique<plugins::FileStorageBridge>(dir_->path(), documents);
        // The links need the address of the running server, so the server is started before the
        // bridge gets it.
        bridge_->setBaseUrl(server_->baseUrl());
        bridge_->setCallerUid("u1");
    }
    void cleanup() {
        // The bridge and the server go first, as both work on files in the folder that dir_ then
        // deletes.
        bridge_.reset();
        server_.reset();
        dir_.reset();
    }

    void uploadReportsProgressAndItsLinkServesTheBytes_data() {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("servedType");
        // 307207 bytes: well above 64 KiB, so progress must be reported in more than one step, and
        // no whole number of KiB, so the last piece is a partial one.
        QTest::newRow("several chunks") << qsizetype(300 * 1024 + 7) << true << "image/png";
        // An upload without a content type is served with the general type for bytes.
        QTest::newRow("one byte, no content type") << qsizetype(1) << false << "application/octet-stream";
        QTest::newRow("empty") << qsizetype(0) << true << "image/png";
    }
    void uploadReportsProgressAndItsLinkServesTheBytes() {
        QFETCH(qsizetype, size);
        QFETCH(bool, typed);
        QFETCH(QString, servedType);
        QByteArray bytes(size, Qt::Uninitialized);
        // The pattern repeats every 251 bytes, which does not fit into blocks of a power of two.
        // Blocks that are swapped or written twice therefore change the content.
        for (qsizetype i = 0; i < size; ++i) bytes[i] = char(i * 7 % 251);

        const Upload upload = put(kPhoto, bytes, typed ? png() : SettableMetadata{});
        QCOMPARE(upload.failure, QString());
        QCOMPARE(upload.errors, std::vector<QString>());

        // Rising counts of this upload's total, only the last one a success at the total.
        QVERIFY(!upload.snapshots.empty());
        // An empty upload also ends this way, with 0 of 0 bytes and a success.
        QCOMPARE(upload.snapshots.back(), (TaskSnapshot{size, size, TaskState::success}));
        if (size > 64 * 1024) QVERIFY(upload.snapshots.size() > 1);
        // Compares each snapshot with the one after it and leaves out the last. As the counts rise
        // strictly up to the total, no running snapshot may already show the total; an empty
        // upload can thus have only its final one.
        for (std::size_t i = 0; i + 1 < upload.snapshots.size(); ++i) {
            const TaskSnapshot& step = upload.snapshots[i];
            QCOMPARE(step.state, TaskState::running);
            QCOMPARE(step.totalBytes, size);
            QVERIFY(step.bytesTransferred < upload.snapshots[i + 1].bytesTransferred);
        }

        const Fetched served = fetch(upload.link);
        QCOMPARE(served.status, 200);
        QCOMPARE(served.body, bytes);
        QCOMPARE(served.contentType, servedType);

        // The link leads back to the path, and the path to the link.
        QCOMPARE(storage().refFromURL(upload.link).fullPath(), kPhoto);
        QCOMPARE(testing::awaitTask(storage().ref(kPhoto).getDownloadURL()), upload.link);
    }

    void uploadAgainKeepsTheLinkAndServesTheNewBytes() {
        const Upload first = put(kAvatar, "first picture");
        // The second content is longer than the first, so a length kept from the first upload
        // would cut it short. The content type has to be replaced as well.
        const Upload second = put(kAvatar, "second, longer picture", SettableMetadata{"image/jpeg", {}});
        QCOMPARE(second.failure, QString());
        QCOMPARE(second.link, first.link);
        const Fetched served = fetch(first.link);
        QCOMPARE(served.status, 200);
        QCOMPARE(served.body, QByteArray("second, longer picture"));
        QCOMPARE(served.contentType, QString("image/jpeg"));
    }

    // Each caller has its own watchers; a late one still sees the whole upload.
    void aLateWatcherOfTheStorageSeesTheWholeUpload() {
        const QByteArray bytes(200 * 1024, 'x');
        const engine::Stream<engine::UploadEvent> events = bridge_->upload(kAvatar, bytes, "image/png");
        testing::StreamRecorder<engine::UploadEvent> early(events);
        // The first watcher is done before the second begins, so the second can only get events
        // the stream has kept.
        QTRY_VERIFY(early.done());
        testing::StreamRecorder<engine::UploadEvent> late(events);
        QTRY_VERIFY(late.done());

        const auto countsOf = [](const std::vector<engine::UploadEvent>& seen) {
            QList<qint64> counts;
            for (const auto& event : seen) counts << event.bytesTransferred;
            return counts;
        };
        // With a single event the two lists could agree without showing that the progress was
        // kept.
        QVERIFY(early.values().size() > 1);
        QCOMPARE(countsOf(late.values()), countsOf(early.values()));
        QCOMPARE(countsOf(early.values()).back(), bytes.size());
        QVERIFY(!early.values().back().downloadUrl.isEmpty());
        QCOMPARE(late.values().back().downloadUrl, early.values().back().downloadUrl);
        QCOMPARE(fetch(early.values().back().downloadUrl).body, bytes);
    }

    // An upload started for one user ends for the logic once another is signed in.
    void anUploadEndsWhenTheCallerChanges() {
        const engine::Stream<engine::UploadEvent> events =
            bridge_->upload(kAvatar, QByteArray(200 * 1024, 'x'), "image/png");
        testing::StreamRecorder<engine::UploadEvent> watcher(events);
        // The caller changes right after the start, before the test waits for the upload.
        bridge_->setCallerUid("u2");
        QTRY_VERIFY(watcher.done());
        QCOMPARE(watcher.errors(),
                 std::vector<QString>{QString::fromUtf8(engine::db::CallerChangedError().what())});
        // How much progress was seen depends on timing, and it may be none. What must not arrive
        // is an event with a link.
        QVERIFY(watcher.values().empty() || watcher.values().back().downloadUrl.isEmpty());
        bridge_->setCallerUid("u1");
    }

    void deleteRemovesTheFile_data() {
        QTest::addColumn<bool>("byLink");
        QTest::newRow("reference from the link") << true;
        QTest::newRow("reference from the path") << false;
    }
    void deleteRemovesTheFile() {
        QFETCH(bool, byLink);
        const Upload upload = put(kPhoto, "photo");
        QCOMPARE(fetch(upload.link).status, 200);

        // Both ways have to lead to the same stored file, as the checks after the deletion are the
        // same.
        const StorageReference reference = byLink ? storage().refFromURL(upload.link) : storage().ref(kPhoto);
        testing::awaitTask(reference.deleteFile());
        QCOMPARE(fetch(upload.link).status, 404);
        QCOMPARE(failureOf(storage().ref(kPhoto).getDownloadURL()), QString("not-found"));
        // The whole files folder has to be empty, so nothing kept beside the photo may stay behind
        // either.
        QCOMPARE(filesOnDisk(), QStringList());
    }

    void deleteFailures_data() {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("target");  // a path, a link, or "LINK" for the stored file's link
        QTest::addColumn<bool>("deletedBefore");
        QTest::addColumn<QString>("code");
        QTest::newRow("nothing stored at the path") << "u1"
                                                    << "stores/s1/logo.png" << false << "not-found";
        QTest::newRow("a link whose file is gone") << "u1"
                                                   << "LINK" << true << "not-found";
        QTest::newRow("not a download link") << "u1"
                                             << "https://example.com/logo.png" << false << "invalid-argument";
        QTest::newRow("nobody signed in") << ""
                                          << "LINK" << false << "permission-denied";
        QTest::newRow("the owner of another store") << "u9"
                                                    << "LINK" << false << "permission-denied";
    }
    void deleteFailures() {
        QFETCH(QString, caller);
        QFETCH(QString, target);
        QFETCH(bool, deletedBefore);
        QFETCH(QString, code);
        // Stored while u1 is still the caller, so the file exists even in the rows whose caller
        // has no right to it.
        const Upload stored = put(kPhoto, "photo");
        if (deletedBefore) testing::awaitTask(storage().refFromURL(stored.link).deleteFile());

        bridge_->setCallerUid(caller);
        // "LINK" stands for the stored file's link, a text with "://" is taken as a link and
        // anything else as a path. Making the reference must not throw, even for a foreign link:
        // the error is expected from deleteFile().
        const StorageReference reference = target == "LINK"         ? storage().refFromURL(stored.link)
                                           : target.contains("://") ? storage().refFromURL(target)
                                                                    : storage().ref(target);
        QCOMPARE(failureOf(reference.deleteFile()), code);
        // What was stored is still served.
        QCOMPARE(fetch(stored.link).status, deletedBefore ? 404 : 200);
    }

    void refusedUploadsStoreNothing_data() {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("path");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("straightToStorage");  // past the client's own checks
        QTest::addColumn<QString>("code");
        const qsizetype small = 1000;
        QTest::newRow("nobody signed in") << "" << kAvatar << small << false << "permission-denied";
        QTest::newRow("another user's avatar")
            << "u1"
            << "users/u9/avatar.png" << small << false << "permission-denied";
        QTest::newRow("another store's logo")
            << "u1"
            << "stores/s2/logo.png" << small << false << "permission-denied";
        // u2 does belong to s1, so this refusal comes from the role and not from being a stranger
        // to the store.
        QTest::newRow("an employee writes the logo")
            << "u2"
            << "stores/s1/logo.png" << small << false << "permission-denied";
        // 20971521 bytes, one more than 20 MiB.
        QTest::newRow("oversized") << "u1" << kAvatar << qsizetype(20 * 1024 * 1024 + 1) << false
                                   << "invalid-argument";
        // The bad path forms run twice, through the client and directly against the bridge. Both
        // have to refuse them with the same code, so neither relies on the other.
        for (const bool straight : {false, true}) {
            const char* through = straight ? ", sent straight to the storage" : "";
            // The three ".." lead from stores/s1/products/p1 back to stores, so the path would end
            // at stores/s2/logo.png, the logo of a store u1 does not belong to.
            QTest::addRow("path traversal%s", through)
                << "u1"
                << "stores/s1/products/p1/../../../s2/logo.png" << small << straight << "invalid-argument";
            QTest::addRow("backslash%s", through)
                << "u1"
                << "stores\\s1\\logo.png" << small << straight << "invalid-argument";
            QTest::addRow("leading slash%s", through)
                << "u1"
                << "/" + kAvatar << small << straight << "invalid-argument";
        }
        QTest::newRow("empty path") << "u1"
                                    << "" << small << false << "invalid-argument";
    }
    void refusedUploadsStoreNothing() {
        QFETCH(QString, caller);
        QFETCH(QString, path);
        QFETCH(qsizetype, size);
        QFETCH(bool, straightToStorage);
        QFETCH(QString, code);
        bridge_->setCallerUid(caller);
        const QByteArray bytes(size, 'x');

        // A stream taken directly from the bridge is wrapped in an UploadTask with the size as its
        // total, so follow() can watch both ways alike.
        const Upload upload =
            follow(straightToStorage ? UploadTask(bridge_->upload(path, bytes, "image/png"), size)
                                     : storage().ref(path).putData(bytes, png()));
        QCOMPARE(upload.failure, code);
        QVERIFY(upload.link.isEmpty());
        // A refusal reaches the watcher as one snapshot in the error state and then as a single
        // error that ends the stream.
        QCOMPARE(upload.errors.size(), std::size_t(1));
        QVERIFY(!upload.snapshots.empty());
        QCOMPARE(upload.snapshots.back().state, TaskState::error);

        QCOMPARE(filesOnDisk(), QStringList());
        // Asked as u1, who may use this path, so that "not-found" tells of the absent file and not
        // of the rights of the row's caller.
        bridge_->setCallerUid("u1");
        QCOMPARE(failureOf(bridge_->downloadUrl(kAvatar)), QString("not-found"));
    }

    // Links name the server that answers them, so none is handed out before it runs.
    void noLinkBeforeTheDownloadServerIsKnown() {
        bridge_->setBaseUrl({});
        const Upload upload = put(kAvatar, "avatar");
        QCOMPARE(upload.failure, QString("unavailable"));
        // The upload fails as a whole: no file may stay behind that has no link.
        QCOMPARE(filesOnDisk(), QStringList());
    }

    // A bad path is refused before the storage is asked, so even without one.
    void withoutStorageEveryCallFails() {
        // The other tests build their client on bridge_ directly. This one takes the shared
        // instance, which nothing here has given a storage.
        const FileStorage none = FileStorage::instance();
        QCOMPARE(failureOf(none.ref("users/u1/../u9/avatar.png").getDownloadURL()),
                 QString("invalid-argument"));
        QCOMPARE(follow(none.ref(kAvatar).putData("avatar", png())).failure, QString("unavailable"));
        QCOMPARE(failureOf(none.ref(kAvatar).getDownloadURL()), QString("unavailable"));
        // A link can be turned into a reference without a storage. Only the deletion needs one and
        // fails.
        QCOMPARE(failureOf(none.refFromURL("http://127.0.0.1:1/files/x?token=y").deleteFile()),
                 QString("unavailable"));
    }
};

QTEST_MAIN(FileStorageClientTest)
#include "tst_file_storage_client.moc"
