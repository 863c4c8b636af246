/*
 * Runs the app's router over a temporary back end and checks locations, page forms, shell chrome,
 * history and what a change of user clears. One fixture serves the whole run. A test that needs
 * the router first sets the user with the fixture's enter, then calls open to show a window at a
 * location, and polls until guards and page building have settled. The window and the static
 * RoutingService are shared state, so cleanup drops both after each test. The table tests ask the
 * route tree, the page builders and the chrome rule directly, without opening the router.
 */
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "app_router_window.h"
#include "mixin/page_state.h"
#include "pages/home/clients/edit_client.h"
#include "pages/home/home_page.h"
#include "pages/orders/edit_request_page.h"
#include "pages/orders/order_page.h"
#include "pages/orders/orders_page.h"
#include "pages/settings/about_us_page.h"
#include "pages/settings/help_page.h"
#include "pages/statistics/statistics_page.h"
#include "pages/store/store_page.h"
#include "routing/my_route_observer.h"
#include "routing/navigator.h"
#include "routing/page_forms/default_page.h"
#include "routing/page_forms/modal_bottom_sheet_page.h"
#include "routing/page_forms/open_container_page.h"
#include "routing/page_forms/raw_dialog_page.h"
#include "routing/rounded_clip.h"
#include "routing/route_aware_mixin.h"
#include "routing/route_tree.h"
#include "routing/routing_service.h"
#include "routing/stateful_navigation_shell.h"
#include "routing_fixture.h"
#include "services/web/web_service_client.h"

using namespace testing;

namespace {

// A page state that follows its route, and what it heard of the pages above it.
class RouteFollowingPage : public RouteAwareMixin<PageState> {
public:
    // The call is noted and then passed on, so the mixin's own handling still runs.
    void didPushNext() override {
        heard << QStringLiteral("pushNext");
        RouteAwareMixin::didPushNext();
    }
    void didPopNext() override { heard << QStringLiteral("popNext"); }
    // Kept in the order of arrival, so a test can check the sequence as well as the calls.
    QStringList heard;
};

}  // namespace

// The app's router over the real services and guards on a temporary back end.
class RoutingServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RoutingFixture> fixture;
    // Null until open fills it, so the helpers that search it may be used only after open.
    std::unique_ptr<QWidget> window;

    // The app's router at the location, shown in a window of the width.
    GoRouter& open(const QString& location, int width = 1400) {
        // Assigning the new window destroys one left from an earlier call in the same test.
        window = showAppRouter(window, location, width);
        // The router belongs to RoutingService, so the reference must not be used after the
        // service is reset.
        return *RoutingService::router();
    }

    static QString location() { return RoutingService::router()->currentLocation().toString(); }

    // The request page on screen.
    OrderPage* shownOrder() const {
        // Pages under other tabs stay built but hidden, so a search by class alone could return
        // one that is not on screen.
        for (auto* order : window->findChildren<OrderPage*>())
            if (order->isVisible()) return order;
        return nullptr;
    }
    // A built page of that class, shown on screen.
    template <class Page>
    Page* shownPage() const {
        for (auto* page : window->findChildren<Page*>())
            if (page->isVisible()) return page;
        // Null covers both a page that was not built and one that is hidden, so callers can poll
        // for a page to appear or to go.
        return nullptr;
    }

private slots:
    void initTestCase() { fixture = std::make_unique<RoutingFixture>(); }
    void cleanupTestCase() {
        // The window goes first because its widgets work with the router, then the service, and
        // last the back end that both rest on.
        window.reset();
        RoutingService::reset();
        fixture.reset();
    }
    // Runs after each test, passed or failed, so that the next one starts with a new router.
    void cleanup() {
        window.reset();
        RoutingService::reset();
    }

    void everyPageHasItsLocation_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("location");
        const QList<std::pair<PageName, QString>> table{
            {PageName::home, "/"},
            {PageName::profile, "/settings/profile"},
            {PageName::pickStore, "/pickStore"},
            {PageName::store, "/store"},
            {PageName::signIn, "/signIn"},
            {PageName::signUp, "/signIn/signUp"},
            {PageName::forgotPassword, "/signIn/forgotPassword"},
            {PageName::resetPassword, "/signIn/resetPassword"},
            {PageName::changeLang, "/settings/changeLang"},
            {PageName::changePassword, "/settings/profile/changePassword"},
            {PageName::storage, "/storage"},
            {PageName::order, "/orders/:orderId"},
            {PageName::orders, "/orders"},
            {PageName::editRequest, "/orders/:orderId/:requestId"},
            {PageName::editProduct, "/storage/:prodId"},
            {PageName::barcodeScanner, "/barcodeScanner"},
            {PageName::addressPicker, "/addressPicker"},
            {PageName::imageViewer, "/imageViewer"},
            {PageName::clients, "/clients"},
            {PageName::editClient, "/clients/:clientId"},
            {PageName::settings, "/settings"},
            {PageName::printingSettings, "/settings/printingSettings"},
            {PageName::certPdfPreview, "/certPdfPreview"},
            {PageName::invoicePdfPreview, "/invoicePdfPreview"},
            {PageName::statistics, "/statistics"},
            {PageName::mustUpdate, "/mustUpdate"},
            {PageName::aboutUs, "/settings/aboutUs"},
            {PageName::help, "/settings/help"},
            {PageName::roles, "/roles"},
            {PageName::viewProfile, "/roles/:employeeId"},
            {PageName::webview, "/webview"},
        };
        // A page added to PageName without a row here fails at once, before a single row is
        // tested.
        QCOMPARE(table.size(), PageName::values().size());
        for (const auto& [page, location] : table)
            QTest::newRow(qPrintable(page.keyName())) << int(page) << location;
    }
    void everyPageHasItsLocation() {
        QFETCH(int, page);
        QFETCH(QString, location);
        const RouteTree tree(RoutingService::routes(), RoutingService::navKey);
        const PageName name(static_cast<PageName::Value>(page));
        // A page that the tree does not know yields "none" and fails with a readable message.
        QCOMPARE(tree.fullPathOf(name.keyName()).value_or("none"), location);
        // And the location leads back to the page.
        const auto list = tree.match(QUrl(QString(location).replace(":", "x")));
        QVERIFY(list);
        // The top state is the deepest match, so a nested location must lead to its own page and
        // not to a parent.
        QCOMPARE(PageName::fromState(list->topState()), name);
    }

    // The width of 1400 stands for the desktop layout and 900 for the narrow one. Language is a
    // sheet only on the desktop, while the scanner's form depends on the arguments passed with it.
    void pagesOpenInTheirForms_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("containerArguments");
        QTest::addColumn<QString>("form");
        QTest::newRow("address picker") << int(PageName::addressPicker) << 1400 << false << "dialog";
        QTest::newRow("certificate preview") << int(PageName::certPdfPreview) << 1400 << false << "dialog";
        QTest::newRow("invoice preview, narrow")
            << int(PageName::invoicePdfPreview) << 900 << false << "dialog";
        QTest::newRow("language, desktop") << int(PageName::changeLang) << 1400 << false << "sheet";
        QTest::newRow("language, narrow") << int(PageName::changeLang) << 900 << false << "page";
        QTest::newRow("scanner from its button")
            << int(PageName::barcodeScanner) << 1400 << true << "container";
        QTest::newRow("scanner by its location") << int(PageName::barcodeScanner) << 1400 << false << "page";
        QTest::newRow("settings") << int(PageName::settings) << 1400 << false << "page";
    }
    void pagesOpenInTheirForms() {
        QFETCH(int, page);
        QFETCH(int, width);
        QFETCH(bool, containerArguments);
        QFETCH(QString, form);
        QWidget shownWindow;
        // The builder gets this window as its context, so the size must be set before the page is
        // made.
        shownWindow.resize(width, 900);
        // Declared after its parent, the button is destroyed before it, so the window does not
        // delete an object that lives on the stack.
        QPushButton source(&shownWindow);
        shownWindow.show();
        RouterState state;
        state.pageKey = "/p";
        if (containerArguments)
            state.extra = QVariant::fromValue(OpenContainerPageRouteArgs(
                &source, Qt::red, Qt::red, 2.0, CornerRadii::all(8), std::chrono::milliseconds(300), {}));
        // The page is built directly, without a navigator, as only its type matters here.
        const RoutePagePtr made =
            PageName(static_cast<PageName::Value>(page)).pageBuilder(MyBuildContext(&shownWindow), state);
        // The default page is tried last, so a special form that derived from it would still be
        // reported under its own name.
        const QString found = dynamic_cast<const RawDialogPage*>(made.get())          ? "dialog"
                              : dynamic_cast<const ModalBottomSheetPage*>(made.get()) ? "sheet"
                              : dynamic_cast<const OpenContainerPage*>(made.get())    ? "container"
                              : dynamic_cast<const DefaultPage*>(made.get())          ? "page"
                                                                                      : "other";
        QCOMPARE(found, form);
    }

    void theChromeFollowsThePageOnTop_data() {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("beneath");
        QTest::addColumn<bool>("storeIsNew");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("drawerShown");
        QTest::addColumn<bool>("home");
        QTest::addColumn<bool>("drawer");
        // The table holds pages as plain integers, so a negative number marks a missing page.
        const int none = -1;
        QTest::newRow("no page") << none << none << false << true << false << false << false;
        QTest::newRow("sign-in") << int(PageName::signIn) << none << false << true << false << false << false;
        QTest::newRow("new store") << int(PageName::store) << none << true << true << false << false << false;
        QTest::newRow("store") << int(PageName::store) << none << false << true << false << true << true;
        QTest::newRow("request, desktop")
            << int(PageName::order) << int(PageName::orders) << false << true << false << true << true;
        // The same two pages as in the row above: in a narrow window the home part goes while the
        // drawer stays.
        QTest::newRow("request, narrow")
            << int(PageName::order) << int(PageName::orders) << false << false << false << false << true;
        // Settings keeps a drawer that is already shown, provided that the page beneath has one.
        // The two rows that follow change one condition each, the page beneath and then the shown
        // drawer, and lose it.
        QTest::newRow("settings over a drawer page")
            << int(PageName::settings) << int(PageName::orders) << false << true << true << false << true;
        QTest::newRow("settings over settings")
            << int(PageName::help) << int(PageName::settings) << false << true << true << false << false;
        QTest::newRow("settings, no drawer yet")
            << int(PageName::settings) << int(PageName::orders) << false << true << false << false << false;
    }
    void theChromeFollowsThePageOnTop() {
        QFETCH(int, top);
        QFETCH(int, beneath);
        QFETCH(bool, storeIsNew);
        QFETCH(bool, desktop);
        QFETCH(bool, drawerShown);
        QFETCH(bool, home);
        QFETCH(bool, drawer);
        // Turns the negative marker into an empty optional before the cast, so no invalid enum
        // value is made.
        const auto page = [](int value) {
            return value < 0 ? std::nullopt : std::optional<PageName>(static_cast<PageName::Value>(value));
        };
        const ShellChrome chrome =
            RoutingService::shellChrome(page(top), page(beneath), storeIsNew, desktop, drawerShown);
        QCOMPARE(chrome.home, home);
        QCOMPARE(chrome.drawer, drawer);
    }

    void theRoundedClipTakesAPageThatAlreadyHasChildren() {
        QWidget page;
        new QLabel(QStringLiteral("content"), &page);
        page.resize(100, 80);
        clipRounded(&page, 8);
        // The second call must reuse the clip of the first, or the page would gather one more
        // child with each call.
        clipRounded(&page, 8);
        QVERIFY(page.mask().contains(QPoint(50, 40)));
        // The corner pixel lies outside the arc of radius 8, while the middle of the page is
        // inside the mask.
        QVERIFY(!page.mask().contains(QPoint(0, 0)));
        QCOMPARE(page.children().size(), 2);  // the label and one clip
        page.show();
        page.resize(200, 80);
        // The point at x = 150 lies beyond the old width of 100, so it is inside only if the mask
        // was rebuilt on the resize.
        QVERIFY(page.mask().contains(QPoint(150, 40)));
    }

    void aRequestEditorLocationOpensTheEditorWithBothParameters() {
        QVERIFY(fixture->enter("owner", "s1"));
        open("/orders/abc/def");
        // Guards may still be at work when open returns, so the location is polled before the
        // state is read.
        QTRY_COMPARE(location(), QStringLiteral("/orders/abc/def"));
        const RouterState state = RoutingService::currentRoute()->state;
        QCOMPARE(state.name, QStringLiteral("Edit Request"));
        QCOMPARE(state.pathParameters, (QMap<QString, QString>{{"orderId", "abc"}, {"requestId", "def"}}));
        QCOMPARE(RoutingService::currentPage(), PageName::editRequest);
        // A negative index counts back from the top, so -2 is the page just under the editor. The
        // next line counts from the bottom instead.
        QCOMPARE(RoutingService::currentPage(-2), PageName::order);
        QCOMPARE(RoutingService::currentPage(1), PageName::orders);
        QTRY_VERIFY(shownPage<EditRequestPage>());
        // The page itself must have received the same parameters as the route, not just the
        // router's own state.
        QCOMPARE(shownPage<EditRequestPage>()->routerState().pathParameters, state.pathParameters);
    }

    void aClientCannotOpenARequestByItsLink() {
        QVERIFY(fixture->enter("client", "s1"));
        open("/orders/abc");
        // The order page is among those restricted for a client, so the link ends at the home
        // location instead.
        QTRY_COMPARE(location(), QStringLiteral("/"));
        QCOMPARE(RoutingService::currentPage(), PageName::home);
    }

    void theDesktopKeepsTheListBesideItsDetail() {
        QVERIFY(fixture->enter("owner", "s1"));
        open("/orders");
        QTRY_VERIFY(shownPage<OrdersPage>());
        // No request open: the list's "add" button in the free half.
        QTRY_VERIFY(window->findChild<QWidget*>("OrdersAddButton") &&
                    window->findChild<QWidget*>("OrdersAddButton")->isVisible());
        // The guarded pointer turns null if the list page is destroyed, so a rebuilt list cannot
        // pass for the first one.
        QPointer<OrdersPage> list = shownPage<OrdersPage>();

        RoutingService::router()->go("/orders/abc");
        QTRY_VERIFY(shownOrder());
        // The same list page, with the request beside it.
        QCOMPARE(shownPage<OrdersPage>(), list.data());
        // On the desktop the request is built inside the list page, not on a page above it.
        QVERIFY(list->isAncestorOf(shownOrder()));
        // The button is hidden rather than deleted, which is why it can be looked up and asked
        // again here.
        QVERIFY(!window->findChild<QWidget*>("OrdersAddButton")->isVisible());

        RoutingService::router()->go("/orders");
        QTRY_VERIFY(!shownOrder());
        QTRY_VERIFY(window->findChild<QWidget*>("OrdersAddButton")->isVisible());
        // Closing the request must also leave the list page in place, and with it whatever state
        // it holds.
        QCOMPARE(shownPage<OrdersPage>(), list.data());
    }

    void aNarrowWindowShowsTheDetailAlone() {
        QVERIFY(fixture->enter("owner", "s1"));
        open("/orders/abc", 900);
        QTRY_VERIFY(shownOrder());
        // Holds whether the list was left unbuilt or only hidden, since the helper skips hidden
        // pages.
        QVERIFY(!shownPage<OrdersPage>());
    }

    void branchStacksSurviveTabSwitches() {
        QVERIFY(fixture->enter("owner", "s1"));
        GoRouter& router = open("/clients/c1");
        QTRY_VERIFY(shownPage<EditClientState>());
        QPointer<EditClientState> editor = shownPage<EditClientState>();
        router.go("/");
        QTRY_VERIFY(shownPage<HomePage>());
        // A pointer that is still set shows that the editor outlived the switch, and its being
        // hidden shows that the switch took place.
        QVERIFY(editor && !editor->isVisible());
        // Branches are chosen by position, so this number has to change if the branch with the
        // clients moves.
        router.shell(RoutingService::homeStatfulNavKey)->goBranch(4);
        QTRY_COMPARE(location(), QStringLiteral("/clients/c1"));
        // Comparing with the saved pointer tells the kept editor from a new one built at the same
        // location.
        QTRY_COMPARE(shownPage<EditClientState>(), editor.data());
    }

    void pushesCompleteWithTheClosingValueAndHistoryKeepsTwenty() {
        QVERIFY(fixture->enter("owner", "s1"));
        GoRouter& router = open("/");
        QTRY_VERIFY(shownPage<HomePage>());
        MyRouteObserver& history = RoutingService::routeObserver();
        QCOMPARE(history.last(), PageName::home);

        // The task ends only when the pushed page closes, so it is kept here and awaited after the
        // pop.
        auto closing = PageName(PageName::help).pushNamed();
        QTRY_VERIFY(shownPage<HelpPage>());
        // The value given to pop becomes the result of the pending push.
        router.pop(QStringLiteral("done"));
        QCOMPARE(awaitTask(std::move(closing)), QVariant(QStringLiteral("done")));

        // Nothing comes back from a page that another location replaced.
        auto replaced = PageName(PageName::aboutUs).pushNamed();
        QTRY_VERIFY(shownPage<AboutUsPage>());
        PageName(PageName::statistics).goNamed();
        // Going elsewhere must still end the push, with an empty value, or code awaiting it would
        // hang.
        QCOMPARE(awaitTask(std::move(replaced)), QVariant());
        // The statistics page is built: no placeholder stands for it.
        const auto statisticsShown = [this] {
            // The page is looked up on each poll, because it may not exist yet when the first one
            // runs.
            const auto* page = window->findChild<StatisticsPage*>();
            return page && page->isVisible();
        };
        QTRY_VERIFY(statisticsShown());

        std::vector<QCoro::Task<QVariant>> pushes;
        // One push more than the twenty entries that are kept, so the older pages must have been
        // dropped by the end.
        for (int i = 0; i < 21; ++i) {
            pushes.push_back(PageName(PageName::help).pushNamed());
            // Each push is given time to land before the next one starts. The stack holds 3
            // entries after the first push and 23 after the last.
            QTRY_COMPARE(router.currentConfiguration().size(), size_t(3 + i));
        }
        QCOMPARE(history.history().size(), MyRouteObserver::kHistoryLimit);
        // Home, about and statistics were visited earlier, so a history of nothing but help pages
        // shows that the oldest entries go first.
        QVERIFY(std::all_of(history.history().begin(), history.history().end(),
                            [](PageName page) { return page == PageName::help; }));
        router.go("/");
        // One navigation removes all the pushed pages, and each of their tasks has to end. A task
        // can be moved but not copied, hence the move.
        for (auto& push : pushes) QCOMPARE(awaitTask(std::move(push)), QVariant());
    }

    void aRouteAwarePageHearsThePagesAboveIt() {
        // Empty arguments leave nobody signed in; the help page opens without a user.
        QVERIFY(fixture->enter("", ""));
        GoRouter& router = open("/settings/help");
        QTRY_VERIFY(shownPage<HelpPage>());
        auto* inPage = new RouteFollowingPage;
        // The page becomes a child of the help page, which places it inside that route and makes
        // the help page its owner.
        inPage->setParent(shownPage<HelpPage>());
        // A child added to a parent that is already visible stays hidden until it is shown.
        inPage->show();
        // Above the router's stacks, where the root state stands: in no route.
        auto* aboveRouter = new RouteFollowingPage;
        // The window's layout takes the widget over, so it is destroyed with the window.
        window->layout()->addWidget(aboveRouter);
        aboveRouter->show();

        // The completer fires once the page has found its route, and only from then on can it hear
        // of other pages.
        QTRY_VERIFY(inPage->routeCompleter.isCompleted());
        QCOMPARE(awaitTask(inPage->routeCompleter.future()).widget(), inPage);
        // Finding the route is no event in itself, so nothing may have been noted yet.
        QVERIFY(inPage->heard.isEmpty());

        auto closing = PageName(PageName::aboutUs).pushNamed();
        QTRY_VERIFY(shownPage<AboutUsPage>());
        QCOMPARE(inPage->heard, QStringList{"pushNext"});
        router.pop();
        // A pop without a value completes the push with an empty one.
        QCOMPARE(awaitTask(std::move(closing)), QVariant());
        QTRY_VERIFY(shownPage<HelpPage>());
        QCOMPARE(inPage->heard, (QStringList{"pushNext", "popNext"}));

        // Checked last, after a push and a pop that the other page did hear, so an empty list
        // means that the calls passed this one by.
        QVERIFY(aboveRouter->heard.isEmpty());
        QVERIFY(!aboveRouter->routeCompleter.isCompleted());
    }

    void theLastLocationIsKeptButNeverADoNotSavePage() {
        QVERIFY(fixture->enter("owner", "s1"));
        GoRouter& router = open("/clients?filter=a");
        // The query is kept together with the path, so a filtered list comes back as it was.
        QTRY_COMPARE(RoutingService::oldRoute().value(), QStringLiteral("/clients?filter=a"));
        router.go("/store");
        // Waiting for the store page shows that the navigation is over. Without it, the unchanged
        // location below could simply have been read too early.
        QTRY_VERIFY(window->findChild<StorePageState*>() &&
                    window->findChild<StorePageState*>()->isVisible());
        QCOMPARE(RoutingService::oldRoute().value(), QStringLiteral("/clients?filter=a"));
        // A fresh start must resume at the last saved location, not at the store page that is on
        // top now.
        QCOMPARE(awaitTask(RoutingService::initRoute()), QStringLiteral("/clients?filter=a"));
    }

    // A member signs out where their rights shaped the page, another signs
    // in: nothing of the first one's is shown again.
    void theNextUserGetsTheirOwnLocationAndPages() {
        QVERIFY(fixture->enter("employee", "s1"));
        GoRouter& router = open("/clients");
        QTRY_COMPARE(RoutingService::oldRoute().value(), QStringLiteral("/clients"));
        router.go("/store");
        // The input may be missing until the form is built, so each poll checks the page, then the
        // input, then its visibility.
        QTRY_VERIFY(shownPage<StorePageState>() && shownPage<StorePageState>()->nameInput() &&
                    shownPage<StorePageState>()->nameInput()->isVisible());
        const QPointer<StorePageState> employees = shownPage<StorePageState>();
        // An employee sees the field but cannot edit it, which makes a page left over from this
        // user easy to tell from the owner's.
        QVERIFY(!employees->nameInput()->isEnabled());

        QVERIFY(fixture->enter("", ""));
        // The test does not navigate here: the change of user alone has to move the router to the
        // sign-in page.
        QTRY_COMPARE(location(), QStringLiteral("/signIn"));
        QVERIFY(fixture->enter("owner", "s1"));
        // The owner's own start, not the employee's last list.
        QTRY_COMPARE(location(), QStringLiteral("/"));
        // The location saved for the employee must not be offered to the next user on a fresh
        // start either.
        QCOMPARE(awaitTask(RoutingService::initRoute()), QStringLiteral("/"));

        router.go("/store");
        QTRY_VERIFY(shownPage<StorePageState>() && shownPage<StorePageState>()->nameInput() &&
                    shownPage<StorePageState>()->nameInput()->isVisible());
        // The guarded pointer is null only if the employee's page was destroyed, so the page shown
        // now was built for the owner.
        QVERIFY(!employees);
        // Polled, as the field may be enabled a little after it is first shown.
        QTRY_VERIFY(shownPage<StorePageState>()->nameInput()->isEnabled());
        // The store form asks the network for the country: the ask ends
        // before the test does, so nothing is left waiting when it ends. Off
        // line, the failed lookup can take some seconds on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(WebServiceClient::network().findChildren<QNetworkReply*>().isEmpty(), 20000);
    }
};

// The test class is declared in a source file, so its generated moc code has to be included after
// it.
QTEST_MAIN(RoutingServiceTest)
#include "tst_routing_service.moc"
