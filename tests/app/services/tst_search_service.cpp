/*
 * Seeds client documents into a temporary store, runs prefix searches on them and compares the
 * streamed responses with expected lists. Client documents are written through the fixture, while
 * the searches go through SearchService, whose responses a StreamRecorder collects as they arrive.
 * Each response is flattened to a list of strings, so order, content and failures show up in a
 * single comparison. The fixture must exist and be signed in before a search starts. A last group
 * of tests compares query objects for equality and hash without running them.
 */
#include <QtTest>
#include <algorithm>

#include "services/search/search_service.h"
#include "tests/app/services/store_service_fixture.h"
#include "tests/support/stream_recorder.h"

using namespace Qt::StringLiterals;

using ClientSearch = SearchResponse<Client>;

// Live prefix searches in a store's clients, on a whole temporary back end.
class SearchServiceTest : public QObject {
    Q_OBJECT

private:
    // Holds the back end of the current test; init() replaces it for every test function and every
    // data row, so writes do not carry over.
    std::unique_ptr<testing::StoreServiceFixture> fixture;

    // Turns a parsing exception into an empty optional, so a document that is not a client can
    // still be listed as raw data.
    static std::optional<Client> readClient(const QVariantMap& data) {
        try {
            return Client::fromJson(data);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    // The limit of 2 does not cap the list a search is expected to give: "Ami" expects six
    // entries.
    static FSQuery<Client> byFirstName(const QString& term, bool descending = false) {
        return {{.term = term, .limit = 2, .fromJson = readClient},
                SearchService::getCollectionRef("stores/s1/clients"),
                "firstName",
                descending};
    }
    // Seeding an id again writes to the same document path, which is how the live test renames a
    // client.
    void seedClient(const QString& id, const QString& firstName) {
        const Client client{.id = id,
                            .storeID = "s1",
                            .firstName = firstName,
                            .lastName = "Benali",
                            .phoneNumber = "+213550000000",
                            .createdAt = engine::DateTime::utc(2024, 1, 1)};
        fixture->commitOutside(
            {{engine::db::WriteKind::Set, "stores/s1/clients/" + id, client.json().toMap()}});
    }
    // A client by its id; data the query could not read by its first name.
    static QStringList described(const ClientSearch& response) {
        // Each entry holds either a parsed client, at index 0, or the raw map, at index 1. The
        // "unread " prefix keeps the two apart in a comparison, as in "unread Amiral".
        QStringList entries;
        for (const auto& entry : response.results) {
            if (const Client* client = std::get_if<0>(&entry))
                entries << client->id;
            else
                entries << "unread " + std::get<1>(entry).value("firstName").toString();
        }
        return entries;
    }
    // The first response of a search.
    QStringList firstResults(const FSQuery<Client>& query) {
        // The recorder lives only for this call, so just the first response counts and later
        // updates are ignored.
        testing::StreamRecorder<ClientSearch> search(SearchService::searchFireStoreStream(query));
        // Waits up to 5 seconds while events are processed. A timeout returns a marker text, not
        // an empty list, because an empty list is the expected result of the "no match" row.
        if (!QTest::qWaitFor([&] { return !search.values().empty() || !search.errors().empty(); }, 5000))
            return {"no response"};
        // Checked before the values, since an error may have ended the wait with no value to read.
        if (!search.errors().empty()) return {"error: " + search.errors().front()};
        return described(search.values().front());
    }

private slots:
    void init() {
        fixture = std::make_unique<testing::StoreServiceFixture>();
        seedClient("c-ami", "Ami");
        seedClient("c-amina", "Amina");
        seedClient("c-amine-1", "Amine");
        seedClient("c-amine-2", "Amine");
        seedClient("c-amir", "Amir");
        // Shorter than the term "Ami", so it must stay out of the prefix results.
        seedClient("c-am", "Am");
        seedClient("c-amine-lower", "amine");
        seedClient("c-karim", "Karim");
        seedClient("c-amin-ar", u"أمين"_s);
        seedClient("c-amira-ar", u"أميرة"_s);
        seedClient("c-ahmed-ar", u"أحمد"_s);
        // Not a client document: the search still lists its data.
        fixture->commitOutside(
            {{engine::db::WriteKind::Set, "stores/s1/clients/c-odd", {{"firstName", "Amiral"}}}});
        QVERIFY(fixture->signInAs("employee"));
    }
    // Runs after a failed test too; recorders are local to the tests, so they are gone before the
    // fixture is.
    void cleanup() { fixture.reset(); }

    // Ascending by first name (UTF-8 order, ties by id); descending is the
    // same list reversed.
    void findsTheDocumentsThatBeginWithTheTerm_data() {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("ascending");
        QTest::newRow("prefix") << "Ami" << QStringList{"c-ami",     "c-amina", "c-amine-1",
                                                        "c-amine-2", "c-amir",  "unread Amiral"};
        QTest::newRow("exact term") << "Amine" << QStringList{"c-amine-1", "c-amine-2"};
        QTest::newRow("case counts") << "ami" << QStringList{"c-amine-lower"};
        // The two names share three letters and differ at the fourth, where reh (U+0631) sorts
        // before noon (U+0646). The third Arabic client differs at its second letter and is left
        // out.
        QTest::newRow("Arabic") << u"أمي"_s << QStringList{"c-amira-ar", "c-amin-ar"};
        QTest::newRow("no match") << "Zed" << QStringList{};
    }
    void findsTheDocumentsThatBeginWithTheTerm() {
        QFETCH(QString, term);
        QFETCH(QStringList, ascending);
        QCOMPARE(firstResults(byFirstName(term)), ascending);
        // Ties are reversed as well: "Amine" descending expects c-amine-2 before c-amine-1.
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(firstResults(byFirstName(term, true)), descending);
    }

    // Keeps one search open while clients are added and renamed, and expects its latest response
    // to follow.
    void followsTheMatchesLive() {
        seedClient("c-nadia", "Nadia");
        testing::StreamRecorder<ClientSearch> search(
            SearchService::searchFireStoreStream(byFirstName("Nad")));
        // back() needs at least one value, so the first response is awaited before anything is
        // compared.
        QTRY_VERIFY(!search.values().empty());
        QCOMPARE(described(search.values().back()), QStringList{"c-nadia"});

        seedClient("c-nadir", "Nadir");
        // The update arrives some time after the write, so the comparison is retried. The
        // parentheses keep the comma inside the braces from splitting the macro's arguments.
        QTRY_COMPARE(described(search.values().back()), (QStringList{"c-nadia", "c-nadir"}));

        // The new name no longer begins with "Nad", so the document has to leave the results
        // although it still exists.
        seedClient("c-nadia", "Samia");
        QTRY_COMPARE(described(search.values().back()), QStringList{"c-nadir"});
        QVERIFY(search.errors().empty());
    }

    void queriesAreEqualByTheirTermsLimitsCollectionIdsAndOrders_data() {
        QTest::addColumn<QString>("term");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<bool>("equal");
        // Against "Ami", 10, "stores/s1/clients", "firstName", ascending.
        QTest::newRow("same") << "Ami" << 10 << "stores/s1/clients"
                              << "firstName" << false << true;
        // Only the last path segment, "clients", counts here; the store id before it does not.
        QTest::newRow("same collection id in another store") << "Ami" << 10 << "stores/s2/clients"
                                                             << "firstName" << false << true;
        QTest::newRow("other term") << "Amo" << 10 << "stores/s1/clients"
                                    << "firstName" << false << false;
        QTest::newRow("other limit") << "Ami" << 20 << "stores/s1/clients"
                                     << "firstName" << false << false;
        QTest::newRow("other collection") << "Ami" << 10 << "stores/s1/products"
                                          << "firstName" << false << false;
        QTest::newRow("other order") << "Ami" << 10 << "stores/s1/clients"
                                     << "lastName" << false << false;
        QTest::newRow("descending") << "Ami" << 10 << "stores/s1/clients"
                                    << "firstName" << true << false;
    }
    void queriesAreEqualByTheirTermsLimitsCollectionIdsAndOrders() {
        QFETCH(QString, term);
        QFETCH(int, limit);
        QFETCH(QString, collection);
        QFETCH(QString, orderBy);
        QFETCH(bool, descending);
        QFETCH(bool, equal);
        const FSQuery<Client> base{{.term = "Ami", .limit = 10, .fromJson = readClient},
                                   SearchService::getCollectionRef("stores/s1/clients"),
                                   "firstName",
                                   false};
        // Its fromJson is left empty while the base query has one, so the equal rows also show
        // that the parser takes no part in the comparison.
        const FSQuery<Client> other{{.term = term, .limit = limit, .fromJson = {}},
                                    SearchService::getCollectionRef(collection),
                                    orderBy,
                                    descending};
        QCOMPARE(base == other, equal);
        // Equal queries must hash alike under the same seed. Unequal ones may collide, so their
        // hashes are not compared.
        if (equal) QCOMPARE(qHash(base, 7), qHash(other, 7));
    }
};

QTEST_GUILESS_MAIN(SearchServiceTest)
#include "tst_search_service.moc"
