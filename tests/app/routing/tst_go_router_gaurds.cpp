/*
 * Checks which redirect the route guards answer for a location, given who is signed in and which
 * store is chosen. A data row names a user, a store id, a location and the expected answer; the
 * fixture enters that state first, because the guards take no state beyond the route and so depend
 * on what the services hold. Two further tests cover a store id that disappears before its store
 * does, and the log entries the chain writes. All tests share one fixture and one log, so each
 * enters its own state before asking.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "routing/go_router_gaurds.h"
#include "routing/route_tree.h"
#include "routing/routing_service.h"
#include "routing_fixture.h"
#include "utils/file_logger.h"

using namespace testing;

// The guard chain on the real services over a temporary back end.
class GoRouterGaurdsTest : public QObject {
    Q_OBJECT

    QTemporaryDir logDir;
    // Built in initTestCase after the logger has started, and shared by all rows, so a row
    // inherits the previous user and store until it calls enter.
    std::unique_ptr<RoutingFixture> fixture;

    // What the chain answers for the location as the router would guard it.
    static QString answerFor(const QString& location) {
        // A fresh tree for each question keeps the lookup independent of a live router; only the
        // services carry state from one call to the next.
        const RouteTree tree(RoutingService::routes(), RoutingService::navKey);
        const std::optional<RouteMatchList> list = tree.match(QUrl(location));
        if (!list) return "no route";
        // The guard is a coroutine, so the helper waits for its result here. The top state of the
        // match list is the one guarded, that is, the innermost page of the location.
        const auto answer = awaitTask(GoRouterGaurds::defaultGaurd()(MyBuildContext(), list->topState()));
        // An answer without a value means no redirect. It is spelled "null" so that a row can tell
        // it from a redirect to a path and from "no route", which means that the tree did not know
        // the location.
        return answer.value_or("null");
    }

private slots:
    void initTestCase() {
        // The variable has to be set before the logger starts, so that a log path derived from it
        // falls inside the temporary directory.
        qputenv("APPDATA", logDir.path().toUtf8());
        FileLogger::init();
        fixture = std::make_unique<RoutingFixture>();
    }

    // Releases the services at the end of the run instead of leaving them to the destructor of the
    // test object.
    void cleanupTestCase() { fixture.reset(); }

    // An answer equal to the asked location differs from "null": it is a value, so it settles the
    // question and the page stays, while "null" means that no guard in the chain objected. Both
    // let the page open, but only the first keeps later guards from having a say.
    void chain_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("storeId");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("answer");
        // Signed out.
        QTest::newRow("signed out, a list") << ""
                                            << ""
                                            << "/orders"
                                            << "/signIn";
        // The sign-in page answers with itself. Sending it anywhere else would leave a signed-out
        // user with no way in.
        QTest::newRow("signed out, the sign-in page") << ""
                                                      << ""
                                                      << "/signIn"
                                                      << "/signIn";
        QTest::newRow("signed out, a sign-up page") << ""
                                                    << ""
                                                    << "/signIn/signUp"
                                                    << "/signIn/signUp";
        // Help and the scanner need no account, so the signed-out redirect to /signIn must not
        // catch them.
        QTest::newRow("signed out, help") << ""
                                          << ""
                                          << "/settings/help"
                                          << "null";
        QTest::newRow("signed out, the scanner") << ""
                                                 << ""
                                                 << "/barcodeScanner"
                                                 << "null";
        // Signed in, profile not filled in.
        QTest::newRow("no profile, a list") << "loner"
                                            << ""
                                            << "/orders"
                                            << "/settings/profile?from=orders";
        // The place to return to travels in the query: the path segments orders and abc are joined
        // by a comma, which is percent-encoded as %2C. A single segment, as in the row before,
        // needs no separator.
        QTest::newRow("no profile, a request") << "loner"
                                               << ""
                                               << "/orders/abc"
                                               << "/settings/profile?from=orders%2Cabc";
        // The form keeps its own query in the answer. Without it the page to go back to after
        // filling in the profile would be lost.
        QTest::newRow("no profile, the form") << "loner"
                                              << ""
                                              << "/settings/profile?from=orders"
                                              << "/settings/profile?from=orders";
        // The address picker stays reachable while the profile is incomplete; a redirect back to
        // the form would make it unusable from there.
        QTest::newRow("no profile, the address picker") << "loner"
                                                        << ""
                                                        << "/addressPicker"
                                                        << "/addressPicker";
        // Signed up.
        QTest::newRow("signed up, the sign-in page") << "owner"
                                                     << "s1"
                                                     << "/signIn"
                                                     << "/";
        // With the profile complete, a form that was entered from sign-in has nothing left to ask,
        // so it leads to the start page and not back to /signIn.
        QTest::newRow("profile done from sign-in") << "owner"
                                                   << "s1"
                                                   << "/settings/profile?from=signIn"
                                                   << "/";
        QTest::newRow("no store, a list") << "owner"
                                          << ""
                                          << "/orders"
                                          << "/pickStore";
        // Unlike the row without a profile, the profile page is no exception here: a user with a
        // profile but no store is sent to choose one first.
        QTest::newRow("no store, the profile") << "owner"
                                               << ""
                                               << "/settings/profile"
                                               << "/pickStore";
        // Creating a store has to be possible without having one, otherwise a new owner would be
        // sent to the picker forever.
        QTest::newRow("no store, creating one") << "owner"
                                                << ""
                                                << "/store"
                                                << "null";
        // Store s2 is the incomplete one in these rows and s1 the complete one. The id alone is
        // therefore not enough to pass: the content of the store counts too.
        QTest::newRow("incomplete store, a list") << "owner"
                                                  << "s2"
                                                  << "/orders"
                                                  << "/store?new=true";
        // Same pattern as the profile form: the target of the redirect answers with itself, query
        // included, so the redirect does not loop.
        QTest::newRow("incomplete store, the form") << "owner"
                                                    << "s2"
                                                    << "/store?new=true"
                                                    << "/store?new=true";
        QTest::newRow("incomplete store, the address picker") << "owner"
                                                              << "s2"
                                                              << "/addressPicker"
                                                              << "/addressPicker";
        // The query asks for a new store although the current one is complete, so the form is
        // refused and the user lands on the start page.
        QTest::newRow("complete store, the new-store form") << "owner"
                                                            << "s1"
                                                            << "/store?new=true"
                                                            << "/";
        // Roles.
        QTest::newRow("owner, statistics") << "owner"
                                           << "s1"
                                           << "/statistics"
                                           << "null";
        QTest::newRow("manager, statistics") << "manager"
                                             << "s1"
                                             << "/statistics"
                                             << "null";
        // A role that may not see a page is sent to "/", not to sign-in or the store picker, since
        // the account and store are in order.
        QTest::newRow("employee, statistics") << "employee"
                                              << "s1"
                                              << "/statistics"
                                              << "/";
        QTest::newRow("carrier, statistics") << "carrier"
                                             << "s1"
                                             << "/statistics"
                                             << "/";
        QTest::newRow("carrier, a product") << "carrier"
                                            << "s1"
                                            << "/storage/p1"
                                            << "/";
        // Carriers are refused products but may open a single request, so this row guards against
        // a rule that is too broad.
        QTest::newRow("carrier, a request") << "carrier"
                                            << "s1"
                                            << "/orders/abc"
                                            << "null";
        QTest::newRow("client, the requests") << "client"
                                              << "s1"
                                              << "/orders"
                                              << "null";
        // The list is open to a client while the address of one request is not. A rule that
        // matched only the first path segment would fail either this row or the one before.
        QTest::newRow("client, a request by its link") << "client"
                                                       << "s1"
                                                       << "/orders/abc"
                                                       << "/";
        QTest::newRow("client, a request's editor") << "client"
                                                    << "s1"
                                                    << "/orders/abc/def"
                                                    << "/";
        QTest::newRow("client, a client") << "client"
                                          << "s1"
                                          << "/clients/c1"
                                          << "/";
        QTest::newRow("employee, a member's profile") << "employee"
                                                      << "s1"
                                                      << "/roles/u1"
                                                      << "/";
        QTest::newRow("client, help") << "client"
                                      << "s1"
                                      << "/settings/help"
                                      << "null";
    }
    void chain() {
        QFETCH(QString, who);
        QFETCH(QString, storeId);
        QFETCH(QString, location);
        QFETCH(QString, answer);
        // The state must be in place before the guards are asked. If entering fails, QVERIFY
        // returns here, so no answer is compared against a previous row's user.
        QVERIFY(fixture->enter(who, storeId));
        QCOMPARE(answerFor(location), answer);
    }

    // Leaving a store drops its id first; the store itself follows a few
    // turns later. A page asked for in between goes to the store picker.
    void aDroppedStoreIdWhileTheStoreIsStillLoadedPicksAStore() {
        QVERIFY(fixture->enter("owner", "s1"));
        const RouteTree tree(RoutingService::routes(), RoutingService::navKey);
        const std::optional<RouteMatchList> list = tree.match(QUrl("/orders"));
        QVERIFY(list);
        // Records that the awkward moment was really met; without it the test could pass merely
        // because the store had already gone.
        bool storeStillLoaded = false;
        // Filled by the listener and awaited later, because waiting inside the callback would let
        // the store change while the id is still being announced.
        std::optional<QCoro::Task<GoRouterGaurds::Answer>> guarding;
        engine::Subscription ids =
            StoreService::storeID().stream().listen([&](const std::optional<QString>& id) {
                // Skips ids that are still set, and any event after the first empty one, so the
                // guard is started exactly once.
                if (id || guarding) return;
                // Two layers of optional: no value yet and a value without a store both count as
                // not loaded.
                storeStillLoaded = StoreService::store().value().value_or(std::nullopt).has_value();
                guarding = GoRouterGaurds::store(MyBuildContext(), list->topState());
            });
        StoreService::changeLocalStoreID("");
        // Runs the event loop until the listener has seen the missing id.
        QTRY_VERIFY(guarding);
        // The listener refers to locals of this method, so it is cancelled as soon as it has done
        // its work.
        ids.cancel();
        QVERIFY(storeStillLoaded);
        // The task is moved out of the optional because a coroutine task cannot be copied.
        const auto answer = awaitTask(std::move(*guarding));
        QCOMPARE(answer.value_or("null"), QStringLiteral("/pickStore"));
    }

    void logsEveryAnswer() {
        QVERIFY(fixture->enter("", ""));
        // Cuts the log to nothing so that entries from earlier rows cannot satisfy the search
        // below.
        QFile::resize(*FileLogger::path(), 0);
        QCOMPARE(answerFor("/orders"), QStringLiteral("/signIn"));
        QFile log(*FileLogger::path());
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Each entry after its time stamp.
        QStringList entries;
        // Taking everything from the first "] " onwards keeps a later "] " inside the message
        // intact: "[t] a] b" becomes "a] b".
        for (const QString& line : QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts))
            entries << line.section("] ", 1);
        // The first guard answers null and hands on to the next; loggedIn answers with a path,
        // which ends the chain.
        const QStringList expected{"GoRouterGaurds.combine executing for path: /orders",
                                   "gaurd eval: mustUpdateGaurd => {null}",
                                   "gaurd eval: loggedIn => {/signIn}"};
        // Other entries may come first, so the block is looked up by its opening line. The three
        // lines must then follow each other without a gap.
        const qsizetype start = entries.indexOf(expected.first());
        QVERIFY2(start >= 0, qPrintable(entries.join('\n')));
        QCOMPARE(entries.mid(start, 3), expected);
        // The chain ended with the sign-in guard.
        QVERIFY(!entries.join('\n').contains("signedUp =>"));
    }
};

QTEST_MAIN(GoRouterGaurdsTest)
#include "tst_go_router_gaurds.moc"
