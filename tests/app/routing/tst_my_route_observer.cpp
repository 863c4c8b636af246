/*
 * Feeds MyRouteObserver with pushes, pops and forced pages on a real page stack, and checks the
 * history it keeps, the change signals it sends and what its route-aware subscribers hear.
 * ObservedStack registers the observer with the navigator before a page is pushed, so no route is
 * missed. Pages reach it as router states whose path comes from the app's own route tree. Each
 * case builds its own stack, so no history passes from one to the next.
 */
#include <QSignalSpy>
#include <QtTest>
#include <optional>

#include "page_stack.h"
#include "routing/my_route_observer.h"
#include "routing/page_forms/raw_dialog_page.h"
#include "routing/route_tree.h"
#include "routing/routing_service.h"

namespace {

// The router's state of the page as its route in the app's tree names it.
RouterState routedState(PageName page, const QString& key) {
    // Built on the first call and kept for the process, so later pages reuse the same tree.
    static const RouteTree tree(RoutingService::routes(), RoutingService::navKey);
    RouterState state;
    state.name = page.keyName();
    // A page the tree does not hold gets an empty path, while its name still goes through.
    state.fullPath = tree.fullPathOf(state.name).value_or(QString());
    state.uri = QUrl(state.fullPath);
    state.pageKey = key;
    return state;
}

// A page stack whose routes the route history hears.
struct ObservedStack : PageStack {
    // Declared before the spy, which takes its address in its own initializer. Members are
    // destroyed in reverse order, so the spy goes first.
    MyRouteObserver observer;
    QSignalSpy changes{&observer, &MyRouteObserver::changed};
    int made = 0;

    ObservedStack() { navigator->setObservers({&observer}); }

    // Gives page-0, page-1 and so on, so pages opened without a key never share one within a
    // stack.
    QString nextKey() { return QStringLiteral("page-%1").arg(made++); }
    void open(PageName page, QString key = {}) {
        // A case passes its own key when it needs to subscribe to that very route.
        if (key.isEmpty()) key = nextKey();
        push(std::make_shared<DefaultPage>(routedState(page, key), hintedContent({}),
                                           DefaultPage::Transition()));
    }
    // A dialog shown without a route of its own in the tree: its state has no name.
    void openPlainDialog() {
        RouterState state;
        state.pageKey = nextKey();
        push(std::make_shared<RawDialogPage>(state, hintedContent({200, 100})));
    }
    void pop() { navigator->maybePop(); }
    QList<PageName> history() const { return observer.history(); }
};

// What a route-aware page hears, in order.
class RecordingAware : public RouteAware {
public:
    void didPush() override { heard << QStringLiteral("push"); }
    void didPop() override { heard << QStringLiteral("pop"); }
    void didPushNext() override { heard << QStringLiteral("pushNext"); }
    void didPopNext() override { heard << QStringLiteral("popNext"); }
    QStringList heard;
};

}  // namespace

// The route history and the route-aware subscriptions, fed by a real page stack.
class MyRouteObserverTest : public QObject {
    Q_OBJECT

private slots:
    void keepsTheLastTwentyPagesShown() {
        ObservedStack stack;
        QVERIFY(!stack.observer.last());
        const QList<PageName> pages = PageName::values().mid(0, MyRouteObserver::kHistoryLimit + 1);
        for (PageName page : pages) stack.open(page);
        // One page more than the limit was opened, so the first has fallen out and the rest keep
        // their order. The push that drops an entry still counts as a single change.
        QCOMPARE(stack.history(), pages.mid(1));
        QCOMPARE(stack.observer.last(), pages.last());
        QCOMPARE(stack.changes.count(), pages.size());
    }

    void aPopRemovesOnlyTheNewestOccurrenceOfItsPage() {
        ObservedStack stack;
        for (PageName page : {PageName::home, PageName::help, PageName::aboutUs, PageName::help})
            stack.open(page);
        // The four pushes have signalled already; from here the count covers the pop alone.
        stack.changes.clear();
        stack.pop();
        // The history was home, help, aboutUs, help. The pop closes the second help and leaves the
        // first where it stands.
        QCOMPARE(stack.history(), (QList<PageName>{PageName::home, PageName::help, PageName::aboutUs}));
        QCOMPARE(stack.changes.count(), 1);
    }

    void aPopOfAPageNoLongerKeptLeavesTheHistoryButIsTold() {
        ObservedStack stack;
        stack.open(PageName::help);
        // Forcing as many pages as the history can hold pushes the entry of help out, though its
        // route is still the one on the stack.
        for (int i = 0; i < MyRouteObserver::kHistoryLimit; ++i) stack.observer.force(PageName::statistics);
        const QList<PageName> full(MyRouteObserver::kHistoryLimit, PageName::statistics);
        QCOMPARE(stack.history(), full);
        stack.changes.clear();
        stack.pop();
        QCOMPARE(stack.history(), full);
        QCOMPARE(stack.changes.count(), 1);
    }

    void aForcedPageStaysLastUntilTheNextPushOrForce() {
        ObservedStack stack;
        stack.open(PageName::home);
        stack.open(PageName::orders);
        stack.observer.force(PageName::statistics);
        QCOMPARE(stack.observer.last(), PageName::statistics);
        // Two pushes and one forced page: forcing signals just as a push does.
        QCOMPARE(stack.changes.count(), 3);
        // Closing the requests takes their own entry, not the mark.
        stack.pop();
        // The history was home, orders, statistics, so the pop takes its entry out of the middle
        // and not off the end.
        QCOMPARE(stack.history(), (QList<PageName>{PageName::home, PageName::statistics}));
        QCOMPARE(stack.observer.last(), PageName::statistics);
        stack.open(PageName::clients);
        QCOMPARE(stack.observer.last(), PageName::clients);
        stack.observer.force(PageName::orders);
        QCOMPARE(stack.observer.last(), PageName::orders);
    }

    void pagesWithoutARouteNameChangeNothing() {
        ObservedStack stack;
        stack.open(PageName::home);
        stack.changes.clear();
        stack.openPlainDialog();
        QCOMPARE(stack.history(), QList<PageName>{PageName::home});
        QPointer<PageRoute> dialog = stack.navigator->top();
        stack.pop();
        // The route is watched until it is gone, so a change sent late in its closing would still
        // be counted below.
        QVERIFY(PageStack::waitUntilGone(dialog));
        QCOMPARE(stack.history(), QList<PageName>{PageName::home});
        QCOMPARE(stack.changes.count(), 0);
    }

    void aSubscriberHearsItsRouteComeCoveredUncoveredAndGo() {
        ObservedStack stack;
        RecordingAware aware;
        RecordingAware elsewhere;
        stack.open(PageName::home, QStringLiteral("home-key"));
        stack.observer.subscribe(&elsewhere, QStringLiteral("no-such-route"));
        // Its route came before the page could subscribe: it hears of it on subscribing, once.
        stack.observer.subscribe(&aware, QStringLiteral("home-key"));
        stack.observer.subscribe(&aware, QStringLiteral("home-key"));
        QCOMPARE(aware.heard, QStringList{"push"});

        stack.open(PageName::help);
        QCOMPARE(aware.heard, (QStringList{"push", "pushNext"}));
        stack.pop();
        QCOMPARE(aware.heard, (QStringList{"push", "pushNext", "popNext"}));
        stack.pop();
        QCOMPARE(aware.heard, (QStringList{"push", "pushNext", "popNext", "pop"}));
        // It hears one push and no more, though no route has its key: other routes being covered,
        // uncovered or closed do not reach it.
        QCOMPARE(elsewhere.heard, QStringList{"push"});

        // Once it has left, a route of the same key tells it nothing.
        stack.observer.unsubscribe(&aware);
        stack.open(PageName::home, QStringLiteral("home-key"));
        stack.open(PageName::help);
        stack.pop();
        // Still the four words from before it left: neither the new push under its old key nor the
        // cover and uncover added one.
        QCOMPARE(aware.heard.size(), 4);
    }
};

QTEST_MAIN(MyRouteObserverTest)
#include "tst_my_route_observer.moc"
