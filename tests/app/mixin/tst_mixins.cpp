/*
 * Checks how page-state mixins behave when stacked on one page: the order in which their
 * subscriptions open and close, the values they deliver, and their silence after a detach. The
 * order tests read debug lines through LifecycleTrace, which has to exist before the page is
 * mounted for the opening lines to be caught. The other tests sign members in and out through the
 * fixture, which is rebuilt for each run, and watch the pages follow. Sign-outs and rebuilds
 * arrive through the event loop, so those checks wait, while mount() and unmount() write their
 * lines before they return.
 */
#include <QLoggingCategory>
#include <QtTest>

#include "mixin/my_build_context.h"
#include "shared/page_state_bases.h"
#include "tests/app/services/store_service_fixture.h"

namespace {

// The lines pages write about their lives, and the debug lines around them.
class LifecycleTrace {
public:
    LifecycleTrace() {
        QLoggingCategory::setFilterRules(QStringLiteral("tavok.page.lifecycle.debug=true"));
        lines() = {};
        // The handler takes every message that reaches it, whatever its category, so a stray
        // warning from elsewhere would also break an exact comparison of the lines.
        previous_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; });
    }
    ~LifecycleTrace() {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QStringLiteral("tavok.page.lifecycle.debug=false"));
    }
    // Static because Qt takes a plain function pointer as handler: the lambda can capture nothing
    // and has no trace object to write to. Two traces alive at once would therefore share one
    // list.
    static QStringList& lines() {
        static QStringList recorded;
        return recorded;
    }
    // The recorded lines since the last take.
    QStringList take() { return std::exchange(lines(), {}); }

private:
    QtMessageHandler previous_;
};

// The check that holds every list of the app to each mixin once sees a
// second copy anywhere in a list, also of the list base's own mixin.
static_assert(mixin_chain::eachOnce<ClientsPageStateBase>);
static_assert(mixin_chain::count<FirstFrameMixin, ClientsPageStateBase> == 1);
// The two copies need not be neighbours: here DarkMixin stands between them.
static_assert(!mixin_chain::eachOnce<ResponsiveMxin<DarkMixin<ResponsiveMxin<PageState>>>>);
static_assert(!mixin_chain::eachOnce<StoreMixin<FirstFrameMixin<StreamListMixin<Client>>>>);

class ClientsLikePage : public ClientsPageStateBase {
public:
    int builds = 0;
    std::optional<Store> seenStore() const { return store; }
    std::optional<User> seenUser() const { return user; }

protected:
    double tailHeigh() const override { return 75; }
    engine::Stream<QList<Client>> getStream(int, const std::optional<Client>&,
                                            const std::optional<Client>&) override {
        // The producer ignores its sink, so no client ever arrives and the tests depend on the
        // mixins alone.
        return engine::Stream<QList<Client>>([](const engine::SinkPtr<QList<Client>>&) {});
    }
    void build2() override { ++builds; }
};

class RootLikePage : public MyAppStateBase {
public:
    bool dark() const { return isDark; }
    using MyAppStateBase::switchMode;

protected:
    void firstFrame() override {}
};

}  // namespace

class MixinsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, and cleanup() after it. The
    // pages are locals of the tests, so they are gone before their fixture is.
    void init() { fixture = std::make_unique<testing::StoreServiceFixture>(); }
    void cleanup() { fixture.reset(); }

    void aListPageOpensUserThenStoreThenFirstFrameAndClosesInTheSameOrder() {
        LifecycleTrace trace;
        ClientsLikePage page;
        page.mount();
        QCOMPARE(trace.take(),
                 (QStringList{"user subscription", "store subscription", "first-frame callback"}));
        page.unmount();
        // Three openings give two closings, because the first-frame callback has no closing line.
        // The take() above emptied the list, so only the lines of unmount() are compared.
        QCOMPARE(trace.take(), (QStringList{"user subscription cancelled", "store subscription cancelled"}));
    }

    void theRootOpensAndClosesLastListedFirst() {
        LifecycleTrace trace;
        RootLikePage page;
        page.mount();
        QCOMPARE(trace.take(), (QStringList{"route callback", "window listener", "life-cycle observer",
                                            "store subscription", "theme subscription", "user subscription",
                                            "first-frame callback", "locale subscription"}));
        page.unmount();
        QCOMPARE(trace.take(),
                 (QStringList{"route observer left", "window listener removed", "life-cycle observer removed",
                              "store subscription cancelled", "theme subscription cancelled",
                              "user subscription cancelled", "locale subscription cancelled"}));
    }

    void aPageSeesTheStoreAndUserInItsFirstBuildAndFollowsThem() {
        QVERIFY(fixture->signInAs("manager"));
        ClientsLikePage page;
        // The page is neither mounted nor shown yet, so the store and user must already be there
        // after construction for the first build to see them.
        QCOMPARE(page.seenStore()->id, QStringLiteral("s1"));
        QCOMPARE(page.seenUser()->uid, fixture->uids.value("manager"));
        page.resize(400, 600);
        page.show();
        QTRY_VERIFY(page.builds >= 1);
        QVERIFY(page.logedIn());

        fixture->backend->device().signOut();
        QTRY_VERIFY(!page.seenUser());
        QVERIFY(!page.logedIn());
        QTRY_VERIFY(!page.seenStore());
        QVERIFY_THROWS_EXCEPTION(MissingValueError, page.mustStore());
        QVERIFY_THROWS_EXCEPTION(MissingValueError, page.mustUser());
    }

    void aDetachedPageIgnoresLaterValues() {
        QVERIFY(fixture->signInAs("owner"));
        ClientsLikePage page;
        page.show();
        QTRY_VERIFY(page.builds >= 1);
        page.unmount();
        const int builds = page.builds;
        fixture->backend->device().signOut();
        // Waits until the service itself has dropped the user. The 50 ms after it give a late
        // value time to reach the page, which must still hold the owner it had at the detach.
        QTRY_VERIFY(!AuthService::uid());
        QTest::qWait(50);
        QCOMPARE(page.seenUser()->uid, fixture->uids.value("owner"));
        QCOMPARE(page.builds, builds);
    }

    void switchModeFlipsThePagesOwnFlagForEveryPage() {
        RootLikePage first;
        RootLikePage second;
        first.show();
        second.show();
        const bool before = first.dark();
        first.switchMode();
        QTRY_COMPARE(second.dark(), !before);
        QTRY_COMPARE(first.dark(), !before);
        // With an argument the mode is set, not flipped. If the flag began as false, the first
        // call made it true and this one asks for true again, so it stays true.
        first.switchMode(!before);
        QCOMPARE(Resp::dark(), !before);
    }

    void lifeCycleChangesArePrintedOncePerObserver() {
        RootLikePage page;
        page.mount();
        LifecycleTrace trace;
        AppLifecycle::notify(AppLifecycleState::paused);
        AppLifecycle::notify(AppLifecycleState::resumed);
        // Reads lines() and not take(), since the macro evaluates its expression repeatedly and
        // take() would empty the list on each try.
        QTRY_COMPARE(LifecycleTrace::lines(), (QStringList{"App is in the background (paused)",
                                                           "App is in the foreground (resumed)"}));
        page.unmount();
        trace.take();
        AppLifecycle::notify(AppLifecycleState::hidden);
        // Gives a queued notification the chance to show up before the list is checked for being
        // empty.
        QCoreApplication::processEvents();
        QCOMPARE(trace.take(), QStringList());
    }

    void rolesFollowTheCurrentStore_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("hasRole");
        QTest::addColumn<bool>("manager");
        QTest::addColumn<bool>("employee");
        QTest::newRow("owner") << "owner" << true << true << true;
        QTest::newRow("manager") << "manager" << true << true << true;
        QTest::newRow("employee") << "employee" << true << false << true;
        // A role alone grants neither flag: a carrier has one but counts as neither manager nor
        // employee, while an owner counts as both.
        QTest::newRow("carrier") << "carrier" << true << false << false;
        QTest::newRow("no store") << "loner" << false << false << false;
    }
    void rolesFollowTheCurrentStore() {
        QFETCH(QString, member);
        QFETCH(bool, hasRole);
        QFETCH(bool, manager);
        QFETCH(bool, employee);
        if (member == "loner")
            QVERIFY(fixture->signIn(member));
        else
            QVERIFY(fixture->signInAs(member));
        QCOMPARE(MyBuildContext::role().has_value(), hasRole);
        if (hasRole) QCOMPARE(MyBuildContext::role()->name(), member);
        // Without a store safeRole() falls back to "client", where role() is empty and mustRole()
        // throws.
        QCOMPARE(MyBuildContext::safeRole().name(), hasRole ? member : QStringLiteral("client"));
        QCOMPARE(MyBuildContext::manager(), manager);
        QCOMPARE(MyBuildContext::employee(), employee);
        if (!hasRole) QVERIFY_THROWS_EXCEPTION(MissingValueError, MyBuildContext::mustRole());
    }

private:
    std::unique_ptr<testing::StoreServiceFixture> fixture;
};

QTEST_MAIN(MixinsTest)
#include "tst_mixins.moc"
