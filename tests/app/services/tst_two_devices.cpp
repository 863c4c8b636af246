#include <QtTest>

#include "services/database/collection_reference.h"
#include "services/database/database.h"
#include "services/database/document_reference.h"
#include "tests/support/await_task.h"
#include "tests/support/stream_recorder.h"
#include "tests/support/temporary_backend.h"

#include "plugins/cloud_database/cloud_database_bridge.h"

// Two computers of one company on the same back end: what one writes, the
// other's live views show, and each acts for its own signed-in user.
class TwoDevicesTest : public QObject {
    Q_OBJECT

private slots:
    void oneDevicesWriteReachesTheOthersListener() {
        testing::TemporaryBackend backend;
        testing::Device& office = backend.device();
        testing::Device& van = backend.addDevice();
        const QString owner = office.signUp("owner@example.dz");
        const QString carrier = van.signUp("carrier@example.dz");
        backend.seedStore("s1", {{owner, "owner"}, {carrier, "carrier"}}, {{"name", "Feu Stop"}});

        QStringList names;
        auto subscription = van.database().watch(QString("stores/s1")).listen([&](const auto& snapshot) {
            names << (snapshot.exists() ? snapshot.data->value("name").toString() : QString("-"));
        });
        QTRY_COMPARE(names, QStringList{"Feu Stop"});

        // Through the logic's own client, which the first device serves.
        auto renaming = Database::instance().doc("stores/s1").update({{"name", "Feu Stop Oran"}});
        testing::awaitTask(std::move(renaming));
        QTRY_COMPARE(names, QStringList({"Feu Stop", "Feu Stop Oran"}));
    }
};

QTEST_GUILESS_MAIN(TwoDevicesTest)
#include "tst_two_devices.moc"
