/*
 * Checks the router from its matching rules up to the widgets it shows. Two tests ask a bare
 * RouteTree for matches and named locations; the others build a GoRouter over the same small tree
 * in a shown window, navigate, and compare locations, stacks and the content on top. Guards are
 * coroutines and navigation may settle later, so tests wait for a location or page with QTRY
 * before they go on. A push returns a task that ends when its page is closed or the router goes,
 * and the tests keep that task to check the value it ends with.
 */
#include <qcoro/qcorotimer.h>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "../../support/await_task.h"
#include "mixin/page_state.h"
#include "routing/go_router.h"
#include "routing/navigator.h"
#include "routing/page_forms/default_page.h"
#include "routing/router_error_page.h"
#include "routing/stateful_navigation_shell.h"

namespace {

// A page that shows its location and hears its updates.
class LocationLabel : public QLabel, public RoutedContent {
public:
    // Takes the same path as later updates, so the first state sets the text as well and a fresh
    // label already counts one update.
    explicit LocationLabel(const RouterState& state) { didUpdateRouterState(state); }
    void didUpdateRouterState(const RouterState& state) override {
        // The location includes the query, which lets a test see a query change on a label that
        // was not rebuilt.
        setText(state.location());
        ++updates;
    }
    int updates = 0;
};

// Builds a route whose page is a label named after the route, so tests can tell by object name
// which page is on top. Sub-routes are handed in ready made, so a tree is written from the inside
// out.
std::shared_ptr<GoRoute> page(const QString& path, const QString& name,
                              std::vector<std::shared_ptr<RouteBase>> routes = {}) {
    auto route = std::make_shared<GoRoute>();
    route->path = path;
    route->name = name;
    // The parent argument is left unused: the label is returned without a parent, and whoever
    // called the builder has to place it.
    route->builder = [](const MyBuildContext&, const RouterState& state, QWidget*) -> QWidget* {
        auto* label = new LocationLabel(state);
        label->setObjectName(state.name);
        return label;
    };
    route->routes = std::move(routes);
    return route;
}

// A page state that counts how often it was disposed of.
class CountingPage : public PageState {
public:
    // Static because it is read after the page itself is gone. It adds up over all pages of this
    // type, so a test sets it to zero first.
    static inline int disposed = 0;

protected:
    void dispose() override { ++disposed; }
};

// A list page that shows, beside itself, the nested stack of its details.
class ListWithDetail : public QWidget {
public:
    explicit ListWithDetail(Navigator* detail) {
        setObjectName(QStringLiteral("listWithDetail"));
        auto* layout = new QHBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("list")));
        // The layout makes the nested stack a child of this widget.
        layout->addWidget(detail);
        // A change of parent can leave a widget hidden, so the stack is shown explicitly.
        detail->show();
    }
};

// Two branches (a home page; a list whose details show beside it through
// a nested stack) and two root pages, one with a sub-page.
std::vector<std::shared_ptr<RouteBase>> testTree() {
    auto listShell = std::make_shared<ShellRoute>();
    listShell->navigatorKey = QStringLiteral("listNav");
    // The closure keeps only a pointer to the nested stack, which therefore has to exist still
    // when the page builds its content.
    listShell->pageBuilder = [](const MyBuildContext&, const RouterState& state,
                                Navigator* nested) -> RoutePagePtr {
        return std::make_shared<DefaultPage>(
            state, [nested] { return new ListWithDetail(nested); }, DefaultPage::Transition{});
    };
    // Three levels deep: "/list/abc/def" matches List, Item and Part together, which puts three
    // pages on the "listNav" stack.
    listShell->routes = {page(QStringLiteral("/list"), QStringLiteral("List"),
                              {page(QStringLiteral(":itemId"), QStringLiteral("Item"),
                                    {page(QStringLiteral(":partId"), QStringLiteral("Part"))})})};
    auto shell = std::make_shared<StatefulShellRoute>();
    shell->key = QStringLiteral("mainShell");
    // The order here gives the branch index, 0 for home and 1 for the list. The tab switch test
    // relies on these numbers.
    shell->branches = {{QStringLiteral("homeNav"), {page(QStringLiteral("/"), QStringLiteral("Home"))}},
                       {QStringLiteral("listBranch"), {listShell}}};
    auto counted = page(QStringLiteral("/counted"), QStringLiteral("Counted"));
    // Replaces the label builder that page() has set, so this route shows a page that counts its
    // disposal.
    counted->builder = [](const MyBuildContext&, const RouterState&, QWidget*) -> QWidget* {
        return new CountingPage();
    };
    // Both sub-pages of "/settings" end up beneath it: "lang" is written without a leading slash
    // and "/profile" with one, yet the latter matches as "/settings/profile".
    return {shell, counted,
            page(QStringLiteral("/settings"), QStringLiteral("Settings"),
                 {page(QStringLiteral("lang"), QStringLiteral("Lang")),
                  page(QStringLiteral("/profile"), QStringLiteral("Profile"))}),
            page(QStringLiteral("/signIn"), QStringLiteral("SignIn"))};
}

}  // namespace

class GoRouterTest : public QObject {
    Q_OBJECT

    // The router in a shown window, at the location, with the guard.
    struct Shown {
        // Declared before the window and so destroyed after it: the window, with the root
        // navigator in its layout, goes first unless a test resets the router itself.
        std::unique_ptr<GoRouter> router;
        QWidget window;
    };
    // Without a redirect the router runs unguarded. The result is held by pointer because a
    // QWidget can be neither copied nor moved. The first location may not have settled on return,
    // so callers wait for it.
    static std::unique_ptr<Shown> show(const QString& location, GoRouter::Redirect redirect = {}) {
        auto shown = std::make_unique<Shown>();
        GoRouter::Config config;
        config.initialLocation = location;
        // Each router gets a freshly built tree, so no route objects are shared between tests.
        config.routes = testTree();
        config.redirect = std::move(redirect);
        shown->router = std::make_unique<GoRouter>(std::move(config));
        auto* layout = new QVBoxLayout(&shown->window);
        layout->addWidget(shown->router->rootNavigator());
        shown->window.resize(800, 600);
        shown->window.show();
        return shown;
    }

    static QString location(const GoRouter& router) { return router.currentLocation().toString(); }

    // The content of the page on top of the stack that shows it.
    static QWidget* topContent(const Navigator* navigator) {
        // An empty stack has no top and gives null, which a cast in the calling test turns into a
        // plain failure.
        return navigator->top() ? navigator->top()->content() : nullptr;
    }

private slots:
    void matchesLocations_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("fullPath");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("parameters");
        QTest::newRow("root") << "/"
                              << "/"
                              << "Home" << QStringList{};
        QTest::newRow("list") << "/list"
                              << "/list"
                              << "List" << QStringList{};
        QTest::newRow("two parameters") << "/list/abc/def"
                                        << "/list/:itemId/:partId"
                                        << "Part" << QStringList{"itemId=abc", "partId=def"};
        // The parameter is expected decoded, "a b", while the location keeps its "%20".
        QTest::newRow("encoded parameter") << "/list/a%20b"
                                           << "/list/:itemId"
                                           << "Item" << QStringList{"itemId=a b"};
        QTest::newRow("slash-led sub-route") << "/settings/profile"
                                             << "/settings/profile"
                                             << "Profile" << QStringList{};
        // The expected full path is the route's own pattern, so it stays in lower case however the
        // location was typed.
        QTest::newRow("any case") << "/SETTINGS/Lang"
                                  << "/settings/lang"
                                  << "Lang" << QStringList{};
        QTest::newRow("query and fragment kept apart") << "/settings?tab=2#top"
                                                       << "/settings"
                                                       << "Settings" << QStringList{};
        // An empty full path marks a location that must match nothing; the other columns are then
        // not looked at.
        QTest::newRow("unknown") << "/nowhere" << QString() << QString() << QStringList{};
        // The tree takes two segments at most below "/list", so the third one, "c", finds no
        // route.
        QTest::newRow("too deep") << "/list/a/b/c" << QString() << QString() << QStringList{};
    }
    void matchesLocations() {
        QFETCH(QString, location);
        QFETCH(QString, fullPath);
        QFETCH(QString, name);
        QFETCH(QStringList, parameters);
        const RouteTree tree(testTree(), QStringLiteral("root"));
        const std::optional<RouteMatchList> list = tree.match(QUrl(location));
        if (fullPath.isEmpty()) {
            QVERIFY(!list);
            return;
        }
        QVERIFY(list);
        QCOMPARE(list->fullPath, fullPath);
        QCOMPARE(list->topState().name, name);
        // Flattened in the container's order, which is why the expected list names itemId before
        // partId.
        QStringList found;
        for (auto it = list->pathParameters.begin(); it != list->pathParameters.end(); ++it)
            found << it.key() + "=" + it.value();
        QCOMPARE(found, parameters);
        // Unlike the full path, the state's location repeats what was asked for: "/SETTINGS/Lang"
        // keeps its capitals, and "?tab=2#top" stays attached.
        QCOMPARE(list->topState().location(), QUrl(location).toString(QUrl::FullyEncoded));
    }

    void namedLocations() {
        const RouteTree tree(testTree(), QStringLiteral("root"));
        // The slash inside "c/d" has to come out as "%2F". Left bare it would read as one more
        // segment, and the location would match no route at all.
        QCOMPARE(
            tree.namedLocation("Part", {{"itemId", "a b"}, {"partId", "c/d"}}).toString(QUrl::FullyEncoded),
            QStringLiteral("/list/a%20b/c%2Fd"));
        // The empty QVariant drops its key altogether: "n=2" stays and "none" does not appear, not
        // even without a value.
        QCOMPARE(tree.namedLocation("Lang", {}, {{"n", 2}, {"none", QVariant()}}, "top")
                     .toString(QUrl::FullyEncoded),
                 QStringLiteral("/settings/lang?n=2#top"));
        // A missing parameter and an unknown name both throw, so a caller never gets a half-filled
        // location.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, tree.namedLocation("Part", {{"itemId", "a"}}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, tree.namedLocation("Nothing", {}));
    }

    void unknownLocationShowsTheErrorPage() {
        auto shown = show("/");
        QTRY_COMPARE(location(*shown->router), QStringLiteral("/"));
        // Set up after the start location has settled, so the count covers only the unknown one.
        QSignalSpy failed(shown->router.get(), &GoRouter::navigationFailed);
        shown->router->go("/nowhere");
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY(qobject_cast<RouterErrorPage*>(topContent(shown->router->rootNavigator())));
        // The error page stands for no route: the configuration is empty although the root stack
        // shows a page.
        QVERIFY(shown->router->currentConfiguration().empty());
    }

    void redirectsUpToTheLimit() {
        int asked = 0;
        // Off until the start location has settled; otherwise the first navigation would already
        // run into the limit.
        bool guardOn = false;
        // Sends every location to one more query step: never settles.
        auto endless = [&asked, &guardOn](MyBuildContext,
                                          RouterState state) -> QCoro::Task<std::optional<QString>> {
            // Counted before the switch is looked at, so calls for the start location are included
            // until the count is set back.
            ++asked;
            if (!guardOn) co_return std::nullopt;
            // A missing step reads as 0, so the answers run step=1, step=2 and so on. Each differs
            // from the location it was asked about, so no answer keeps its location and ends the
            // chain.
            co_return QStringLiteral("/settings?step=%1").arg(state.queryParameter("step").toInt() + 1);
        };
        auto shown = show("/", endless);
        GoRouter& router = *shown->router;
        QTRY_COMPARE(location(router), QStringLiteral("/"));
        QSignalSpy failed(&router, &GoRouter::navigationFailed);
        asked = 0;
        guardOn = true;
        router.go("/settings");
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.first().at(1).toString(),
                 RouterErrorPage::describe(RouterErrorPage::Reason::tooManyRedirects));
        // Asked about "/settings" and then step=1 to step=5; the sixth answer, step=6, is no
        // longer followed.
        QCOMPARE(asked, 6);  // the location itself and five redirects
        QVERIFY(qobject_cast<RouterErrorPage*>(topContent(router.rootNavigator())));
    }

    void guardsRedirectAndMayKeepTheLocation() {
        QStringList seen;
        auto guard = [&seen](MyBuildContext, RouterState state) -> QCoro::Task<std::optional<QString>> {
            seen << state.location();
            if (state.uri.path() == "/list") co_return QStringLiteral("/signIn");
            // Naming the location itself keeps it.
            if (state.uri.path() == "/signIn") co_return state.location();
            co_return std::nullopt;
        };
        auto shown = show("/list", guard);
        QTRY_COMPARE(location(*shown->router), QStringLiteral("/signIn"));
        // The sign-in page is asked about just once: an answer that names the location itself ends
        // the chain instead of starting another round.
        QCOMPARE(seen, (QStringList{"/list", "/signIn"}));
        QCOMPARE(shown->router->currentConfiguration().back().state.name, QStringLiteral("SignIn"));
    }

    void refreshChecksTheShownLocationAgain() {
        bool signedOut = false;
        auto guard = [&signedOut](MyBuildContext, RouterState state) -> QCoro::Task<std::optional<QString>> {
            // The sign-in page is exempt, so the redirect has a place to settle.
            if (signedOut && state.uri.path() != "/signIn") co_return QStringLiteral("/signIn");
            co_return std::nullopt;
        };
        auto shown = show("/settings", guard);
        QTRY_COMPARE(location(*shown->router), QStringLiteral("/settings"));
        signedOut = true;
        // The flag is a plain variable the router knows nothing of; refresh() is what makes it put
        // the shown location to the guard again.
        shown->router->refresh();
        QTRY_COMPARE(location(*shown->router), QStringLiteral("/signIn"));
    }

    void pushCompletesWithTheClosingValue() {
        auto shown = show("/");
        GoRouter& router = *shown->router;
        QTRY_COMPARE(location(router), QStringLiteral("/"));
        // The task is still open while the page shows, so it is kept and awaited only after the
        // page has been closed.
        auto closed = router.push("/settings");
        QTRY_COMPARE(location(router), QStringLiteral("/settings"));
        QCOMPARE(router.currentConfiguration().back().state.name, QStringLiteral("Settings"));
        QVERIFY(router.canPop());
        router.pop(42);
        // Tasks can only be moved, hence the std::move. The 42 given to pop() arrives as the
        // result of the push.
        QCOMPARE(testing::awaitTask(std::move(closed)), QVariant(42));
        QCOMPARE(location(router), QStringLiteral("/"));

        // A new location ends every pushed page with no value.
        auto replaced = router.push("/settings/lang");
        QTRY_COMPARE(location(router), QStringLiteral("/settings/lang"));
        router.go("/list");
        QCOMPARE(testing::awaitTask(std::move(replaced)), QVariant());
        QTRY_COMPARE(location(router), QStringLiteral("/list"));
    }

    void theBackActionClosesThePageOnTop() {
        auto shown = show("/");
        GoRouter& router = *shown->router;
        QTRY_COMPARE(location(router), QStringLiteral("/"));
        auto pushing = router.push("/settings");
        QTRY_COMPARE(location(router), QStringLiteral("/settings"));
        // Unhandled by the page, the key reaches the root stack.
        QTest::keyClick(topContent(router.rootNavigator()), Qt::Key_Left, Qt::AltModifier);
        // The back action carries no value, so the push ends with an invalid QVariant, where
        // pop(42) gave a number.
        QCOMPARE(testing::awaitTask(std::move(pushing)), QVariant());
        QTRY_COMPARE(location(router), QStringLiteral("/"));
        // Nothing beneath the first page: the action does nothing.
        QTest::keyClick(router.rootNavigator(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(location(router), QStringLiteral("/"));
    }

    void aRouterEndedWhileItsGuardWaitsLetsGo() {
        // Off for the start location, so that only the push below has to wait.
        bool slow = false;
        auto guard = [&slow](MyBuildContext, RouterState) -> QCoro::Task<std::optional<QString>> {
            if (slow) {
                // The timer lives in the coroutine's frame and so survives the suspension it is
                // awaited in.
                QTimer timer;
                timer.start(100);
                co_await timer;
            }
            co_return std::nullopt;
        };
        auto shown = show("/", guard);
        QTRY_COMPARE(location(*shown->router), QStringLiteral("/"));
        slow = true;
        auto pushing = shown->router->push("/settings");
        // No event loop runs between the push and this line, so the 100 ms timer cannot have fired
        // and the navigation is still open when the router goes.
        shown->router.reset();
        // The push ends with no value instead of waiting for a router that is gone.
        QCOMPARE(testing::awaitTask(std::move(pushing)), QVariant());
    }

    void aClosedPageIsUnmountedBeforeItGoes() {
        auto shown = show("/");
        GoRouter& router = *shown->router;
        QTRY_COMPARE(location(router), QStringLiteral("/"));
        auto pushing = router.push("/counted");
        // CountingPage has no Q_OBJECT macro of its own, so dynamic_cast is used to recognise it.
        QTRY_VERIFY(dynamic_cast<CountingPage*>(topContent(router.rootNavigator())));
        // The QPointer turns null when the widget is deleted, which makes the deletion something
        // the test can wait for.
        QPointer<QWidget> page = topContent(router.rootNavigator());
        QTRY_VERIFY(static_cast<CountingPage*>(page.data())->mounted());
        // Set to zero only after the page is mounted, so the count covers nothing but the closing.
        CountingPage::disposed = 0;
        router.pop();
        testing::awaitTask(std::move(pushing));
        QTRY_VERIFY(!page);
        // A base class destructor could no longer reach the counting override, so a count of one
        // shows that dispose() ran while the page was still whole, and did not run twice.
        QCOMPARE(CountingPage::disposed, 1);
    }

    void popLeavesForTheParentPage() {
        auto shown = show("/list/abc/def");
        GoRouter& router = *shown->router;
        QTRY_COMPARE(location(router), QStringLiteral("/list/abc/def"));
        // Nothing was pushed here, so pop() works on the location's own matches: dropping Part
        // leaves "/list/abc".
        router.pop();
        QTRY_COMPARE(location(router), QStringLiteral("/list/abc"));
    }

    void branchStacksSurviveTabSwitches() {
        auto shown = show("/list/abc/def");
        GoRouter& router = *shown->router;
        QTRY_COMPARE(location(router), QStringLiteral("/list/abc/def"));
        StatefulNavigationShell* shell = router.shell("mainShell");
        QVERIFY(shell);
        QCOMPARE(shell->currentIndex(), 1);
        // The shell route's navigator key serves as the object name of its stack, which is how it
        // is found.
        Navigator* details = shell->findChild<Navigator*>("listNav");
        QVERIFY(details);
        QCOMPARE(details->routes().size(), size_t(3));
        QPointer<QWidget> part = topContent(details);
        QCOMPARE(part->objectName(), QStringLiteral("Part"));

        router.go("/");
        QTRY_COMPARE(location(router), QStringLiteral("/"));
        QCOMPARE(shell->currentIndex(), 0);
        QVERIFY(part);  // kept while another branch shows

        // Only the index is given, so the branch itself has to remember that it was left at
        // "/list/abc/def".
        shell->goBranch(1);
        QTRY_COMPARE(location(router), QStringLiteral("/list/abc/def"));
        QCOMPARE(shell->currentIndex(), 1);
        // The same pointer as before the switch: the page was kept and shown again, not built
        // anew.
        QCOMPARE(topContent(details), part.data());
        QVERIFY(part->isVisible());
    }

    void pageStaysWhenOnlyTheQueryChanges() {
        auto shown = show("/settings?tab=1");
        GoRouter& router = *shown->router;
        QTRY_COMPARE(location(router), QStringLiteral("/settings?tab=1"));
        auto* label = dynamic_cast<LocationLabel*>(topContent(router.rootNavigator()));
        QVERIFY(label);
        router.go("/settings?tab=2");
        QTRY_COMPARE(location(router), QStringLiteral("/settings?tab=2"));
        // The same label with new text shows that the page was told of the new state instead of
        // being replaced.
        QCOMPARE(topContent(router.rootNavigator()), label);
        QCOMPARE(label->text(), QStringLiteral("/settings?tab=2"));
    }

    void rootPagesCoverTheShellWhenPushed() {
        auto shown = show("/");
        GoRouter& router = *shown->router;
        QTRY_COMPARE(location(router), QStringLiteral("/"));
        auto pushing = router.push("/settings");
        QTRY_COMPARE(location(router), QStringLiteral("/settings"));
        // The shell stays beneath, the pushed page on top of the root stack.
        QCOMPARE(router.rootNavigator()->routes().size(), size_t(2));
        QCOMPARE(router.currentConfiguration().front().state.pageKey, QStringLiteral("mainShell"));
        router.pop();
        QCOMPARE(testing::awaitTask(std::move(pushing)), QVariant());
        // Only the shell is left on the root stack after the pop.
        QCOMPARE(router.rootNavigator()->routes().size(), size_t(1));
    }
};

QTEST_MAIN(GoRouterTest)
#include "tst_go_router.moc"
