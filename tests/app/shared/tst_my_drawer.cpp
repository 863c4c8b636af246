/*
 * Runs a real MyDrawer in a shown window around the pages of the app's router and checks its
 * entries, selection, collapsing, slide-in form and user header. Each test sets the user through
 * the fixture's enter, then calls showDrawer, which rebuilds router and window and hands back the
 * drawer once it has been built. The router, the current drawer, the stored collapse state and the
 * layout direction are global, so cleanup resets them after each test. Navigation, user changes
 * and animations finish later in the event loop, which is why many checks wait with the QTRY
 * macros.
 */
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "../routing/routing_fixture.h"
#include "extensions/my_string.h"
#include "routing/go_router.h"
#include "routing/routing_service.h"
#include "shared/avatars/user_avatar.h"
#include "shared/drawer/drawer_app_name.h"
#include "shared/drawer/drawer_child_card.h"
#include "shared/drawer/drawer_collapse_row.h"
#include "shared/drawer/drawer_metrics.h"
#include "shared/drawer/drawer_side_frame.h"
#include "shared/drawer/drawer_slide_in.h"
#include "shared/drawer/drawer_status.h"
#include "shared/drawer/drawer_user_header.h"
#include "shared/drawer/my_drawer.h"
#include "shared/drawer/page_list_tile.h"
#include "shared/sign_in_widget.h"

using namespace testing;

// The drawer around the app's router on a temporary back end with a member
// of every role.
class MyDrawerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RoutingFixture> fixture;
    // Its layout makes the router's navigator a child of this window, so resetting the window
    // deletes the navigator as well. Wherever both are torn down, the window goes before the
    // router.
    std::unique_ptr<QWidget> window;

    static QString path() { return RoutingService::router()->currentLocation().path(); }

    // A fresh router at the location in a shown window: the drawer it puts
    // around its pages. A page outside the drawer's set (the sign-in page, the
    // store picker of a member of no store) gets none from the router: the
    // drawer then stands alone beside it.
    MyDrawer* showDrawer(const QString& location, int width = 1400, bool outsideTheSet = false) {
        // The old widgets go before the router that supplied them. A drawer pointer from an
        // earlier call is dangling from here on.
        window.reset();
        RoutingService::reset();
        GoRouter& router = RoutingService::createRoute(location);
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(router.rootNavigator());
        window->resize(width, 900);
        window->show();
        // QVERIFY returns without a value, so it cannot be used in a function that returns a
        // pointer. A timeout gives null instead, and the callers check the result with
        // QVERIFY(drawer).
        if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
        if (!QTest::qWaitFor([] { return RoutingService::currentPage().has_value(); }, 5000)) return nullptr;
        // A page of the set may show first while the guards still run.
        if (outsideTheSet) {
            // The router's own drawer must be gone first, or MyDrawer::current() could still be
            // that one when the wait below looks for the drawer added here.
            if (!QTest::qWaitFor([] { return !MyDrawer::current(); }, 5000)) return nullptr;
            layout->addWidget(new MyDrawer(new QWidget()));
        }
        // A drawer can exist before its first build, so existence alone is not enough: callers
        // read its panel as soon as this returns.
        if (!QTest::qWaitFor([] { return MyDrawer::current() && MyDrawer::current()->buildCount() > 0; },
                             5000))
            return nullptr;
        return MyDrawer::current();
    }

    // Sends a real press and release to the widget's centre, in the widget's own coordinates, so
    // the widget must already be laid out.
    static void tap(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // Keeps the order of tiles(), so a comparison with a list checks the order of the entries as
    // well as their presence.
    static QStringList titles(DrawerPanel* panel) {
        QStringList shown;
        for (PageListTile* tile : panel->tiles()) shown << tile->text();
        return shown;
    }

    // The part of the widget inside the frame, in the frame's coordinates.
    static QRect inFrame(QWidget* frame, QWidget* widget, QRect rect) {
        // The frame must be an ancestor of the widget for mapTo. Only the corner is mapped and the
        // size is kept, without clipping: a widget that sticks out of the frame gives a rectangle
        // that sticks out too, which contains() then rejects.
        return QRect(widget->mapTo(frame, rect.topLeft()), rect.size());
    }

private slots:
    void initTestCase() { fixture = std::make_unique<RoutingFixture>(); }
    // The fixture goes last because the pages and the router run on its back end.
    void cleanupTestCase() {
        window.reset();
        RoutingService::reset();
        fixture.reset();
    }
    // Runs after every data row, also after a failed one. The collapse state is stored and the
    // layout direction belongs to the application, so a test that changed either would otherwise
    // pass it on to the next.
    void cleanup() {
        window.reset();
        RoutingService::reset();
        drawerStatusStore().add(true);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // Of the eight titles the employee lacks Statistics and Roles Manager, which leaves six; the
    // carrier also lacks Store and Inventory, which leaves four; the client lacks Clients as well,
    // which leaves three. An empty store means that no store is chosen.
    void theEntriesFollowTheRole_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QStringList>("entries");
        const QStringList all{"Home",       "Store",   "Inventory",     "Orders",
                              "Statistics", "Clients", "Roles Manager", "Settings"};
        QTest::newRow("owner") << "owner"
                               << "s1" << all;
        QTest::newRow("admin") << "admin"
                               << "s1" << all;
        QTest::newRow("manager") << "manager"
                                 << "s1" << all;
        QTest::newRow("no store chosen") << "owner"
                                         << "" << all;
        QTest::newRow("employee") << "employee"
                                  << "s1" << QStringList{"Home",   "Store",   "Inventory",
                                                         "Orders", "Clients", "Settings"};
        QTest::newRow("carrier") << "carrier"
                                 << "s1" << QStringList{"Home", "Orders", "Clients", "Settings"};
        QTest::newRow("client") << "client"
                                << "s1" << QStringList{"Home", "Orders", "Settings"};
    }
    void theEntriesFollowTheRole() {
        QFETCH(QString, who);
        QFETCH(QString, store);
        QFETCH(QStringList, entries);
        QVERIFY(fixture->enter(who, store));
        // An empty store leads to the store picker, where the router puts up no drawer, so that
        // row asks for the standalone one.
        MyDrawer* drawer = showDrawer("/", 1400, store.isEmpty());
        QVERIFY(drawer);
        QTRY_COMPARE(titles(drawer->sidePanel()), entries);
        for (PageListTile* tile : drawer->sidePanel()->tiles()) QTRY_VERIFY(tile->isVisible());
        // The settings entry opens over the page; the others replace it.
        QVERIFY(drawer->sidePanel()->tile(PageName::settings)->push());
        QVERIFY(!drawer->sidePanel()->tile(PageName::home)->push());
    }

    // Changes the user under a running router instead of building a new one: the carrier's four
    // entries must become the owner's eight.
    void theEntriesChangeWithTheStore() {
        QVERIFY(fixture->enter("carrier", "s1"));
        MyDrawer* drawer = showDrawer("/");
        QVERIFY(drawer);
        QTRY_COMPARE(drawer->sidePanel()->tiles().size(), 4);
        // The drawer variable may point to a deleted widget after this call, so the last check
        // asks MyDrawer::current() again at each try and tests it for null first.
        QVERIFY(fixture->enter("owner", "s1"));
        // The drawer goes while the guards send the changing user elsewhere, and comes back.
        QTRY_VERIFY(MyDrawer::current() && MyDrawer::current()->sidePanel()->tiles().size() == 8);
    }

    // A nested location selects the entry of its branch: "/orders/abc/def" has no entry of its own
    // and selects orders, just as "/orders" does.
    void theBranchRootIsSelected_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("alone");  // a page shown without the drawer around it
        QTest::newRow("orders list") << "/orders" << int(PageName::orders) << false;
        QTest::newRow("a request under orders") << "/orders/abc/def" << int(PageName::orders) << false;
        QTest::newRow("a client") << "/clients/c1" << int(PageName::clients) << false;
        QTest::newRow("settings") << "/settings" << int(PageName::settings) << true;
    }
    void theBranchRootIsSelected() {
        QFETCH(QString, location);
        QFETCH(int, selected);
        QFETCH(bool, alone);
        QVERIFY(fixture->enter("owner", "s1"));
        MyDrawer* drawer = showDrawer(location, 1400, alone);
        QVERIFY(drawer);
        // The guards may show another page first, so the selection is read only once the router
        // has settled at the location.
        QTRY_COMPARE(path(), location);
        // Gathers the selected pages into a list instead of asking one tile, so a second selected
        // entry fails the comparison too.
        const auto selectedPages = [drawer] {
            QList<int> pages;
            for (PageListTile* tile : drawer->sidePanel()->tiles())
                if (tile->isSelected()) pages << int(tile->page());
            return pages;
        };
        QTRY_COMPARE(selectedPages(), QList<int>{selected});
        // The highlight is animated and reaches 1.0 some time after isSelected() turns true.
        QTRY_COMPARE(drawer->sidePanel()->tile(static_cast<PageName::Value>(selected))->highlight(), 1.0);
    }

    // The first tap climbs from a nested page to the root of the same branch, although that entry
    // is already the selected one. The second tap changes the branch.
    void anEntryGoesToItsPage() {
        QVERIFY(fixture->enter("owner", "s1"));
        MyDrawer* drawer = showDrawer("/orders/abc/def");
        QVERIFY(drawer);
        QTRY_COMPARE(path(), QString("/orders/abc/def"));
        tap(drawer->sidePanel()->tile(PageName::orders));
        QTRY_COMPARE(path(), QString("/orders"));
        QTRY_VERIFY(drawer->sidePanel()->tile(PageName::orders)->isSelected());

        tap(drawer->sidePanel()->tile(PageName::clients));
        QTRY_COMPARE(path(), QString("/clients"));
        QTRY_VERIFY(drawer->sidePanel()->tile(PageName::clients)->isSelected());
        QVERIFY(!drawer->sidePanel()->tile(PageName::orders)->isSelected());
    }

    void theEntryOfTheShownPageDoesNothing() {
        QVERIFY(fixture->enter("owner", "s1"));
        MyDrawer* drawer = showDrawer("/orders");
        QVERIFY(drawer);
        QTRY_COMPARE(path(), QString("/orders"));
        // The spy is made after the path has settled, so the navigation that opened the page is
        // not counted.
        QSignalSpy changes(RoutingService::router(), &GoRouter::configurationChanged);
        // A navigation through the guards applies well within this time
        // (anEntryGoesToItsPage); here none may come.
        tap(drawer->sidePanel()->tile(PageName::orders));
        // wait() returns false when the signal stays away for the whole second, which is the
        // passing case here.
        QVERIFY(!changes.wait(1000));
        QCOMPARE(path(), QString("/orders"));
    }

    void settingsIsPushedAndBackReturns() {
        QVERIFY(fixture->enter("owner", "s1"));
        MyDrawer* drawer = showDrawer("/orders");
        QVERIFY(drawer);
        QTRY_COMPARE(path(), QString("/orders"));
        // Nothing lies under the orders page yet. The settings entry must add a page above it,
        // which is what makes canPop() true and lets back() return to the orders.
        QVERIFY(!RoutingService::router()->canPop());
        tap(drawer->sidePanel()->tile(PageName::settings));
        QTRY_COMPARE(path(), QString("/settings"));
        QVERIFY(RoutingService::router()->canPop());
        RoutingService::router()->back();
        QTRY_COMPARE(path(), QString("/orders"));
    }

    // Follows the collapse state from the button to the store, into a second store object and a
    // new drawer, then back to expanded.
    void collapsingIsKeptForTheNextStart() {
        QVERIFY(fixture->enter("owner", "s1"));
        MyDrawer* drawer = showDrawer("/");
        QVERIFY(drawer);
        QVERIFY(drawer->expanded());
        QCOMPARE(drawer->sideFrame()->width(), DrawerMetrics::panelWidth);
        QCOMPARE(drawer->sidePanel()->appName()->opacity(), 1.0);

        tap(drawer->sidePanel()->collapseRow()->button());
        // The state changes at once with the click, while the width and the opacities are animated
        // towards it and need waiting.
        QCOMPARE(drawerStatus(), false);
        QTRY_COMPARE(drawer->sideFrame()->width(), DrawerMetrics::collapsedWidth);
        QTRY_COMPARE(drawer->sidePanel()->appName()->opacity(), 0.0);
        for (PageListTile* tile : drawer->sidePanel()->tiles()) {
            // The second icon takes the place of the title. Only the icon is waited for, so the
            // title must have faded out by the time the icon is fully shown.
            QTRY_COMPARE(tile->endIconOpacity(), 1.0);
            QCOMPARE(tile->titleOpacity(), 0.0);
        }

        // The next start reads the stored value, and a new drawer starts collapsed.
        auto nextStart = makeDrawerStatusStore();
        QCOMPARE(nextStart.value(), true);  // until the stored value is read
        QTRY_VERIFY(nextStart.isRestored());
        QCOMPARE(nextStart.value(), false);
        drawer = showDrawer("/");
        QVERIFY(drawer);
        QVERIFY(!drawer->expanded());
        // Compared without waiting: a drawer that starts collapsed must have the narrow width from
        // the beginning and not shrink to it on screen.
        QCOMPARE(drawer->sideFrame()->width(), DrawerMetrics::collapsedWidth);

        tap(drawer->sidePanel()->collapseRow()->button());
        QCOMPARE(drawerStatus(), true);
        QTRY_COMPARE(drawer->sideFrame()->width(), DrawerMetrics::panelWidth);
        QTRY_COMPARE(drawer->sidePanel()->appName()->opacity(), 1.0);
        for (PageListTile* tile : drawer->sidePanel()->tiles()) {
            QTRY_COMPARE(tile->titleOpacity(), 1.0);
            QCOMPARE(tile->endIconOpacity(), 0.0);
        }
    }

    void theCollapsedStripIsThePanelsEnd_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    // Collapsing narrows the frame to a strip over the end of the panel. The test checks on which
    // side things stand in both text directions and that what should stay visible lies inside the
    // strip.
    void theCollapsedStripIsThePanelsEnd() {
        QFETCH(Qt::LayoutDirection, direction);
        // Set before the drawer is made, so that its widgets are laid out in this direction from
        // the start.
        QApplication::setLayoutDirection(direction);
        QVERIFY(fixture->enter("owner", "s1"));
        MyDrawer* drawer = showDrawer("/");
        QVERIFY(drawer);
        DrawerSideFrame* frame = drawer->sideFrame();
        // Both positions are mapped to the window, since x values relative to different parents
        // could not be compared.
        const int frameX = frame->mapTo(window.get(), QPoint()).x();
        const int cardX = drawer->card()->mapTo(window.get(), QPoint()).x();
        // The panel stands at the start, before the pages.
        QCOMPARE(frameX < cardX, direction == Qt::LeftToRight);

        QToolButton* collapse = drawer->sidePanel()->collapseRow()->button();
        // Measured once while expanded and used again after collapsing, which relies on the panel
        // keeping its width while the frame around it narrows.
        const int panelCentre = drawer->sidePanel()->width() / 2;
        const int buttonX = collapse->mapTo(drawer->sidePanel(), collapse->rect().center()).x();
        // Expanded, the button is at the start side.
        QCOMPARE(buttonX < panelCentre, direction == Qt::LeftToRight);

        // Collapses through the store instead of the button: the drawer must follow the stored
        // state whoever changes it.
        drawerStatusStore().add(false);
        QTRY_COMPARE(frame->width(), DrawerMetrics::collapsedWidth);
        // The button moves separately from the frame's width, so its arrival inside the strip
        // needs its own wait.
        QTRY_VERIFY(frame->rect().contains(inFrame(frame, collapse, collapse->rect())));
        const int collapsedX = collapse->mapTo(drawer->sidePanel(), collapse->rect().center()).x();
        // At the centre left of the panel in right-to-left text, centre right otherwise.
        QCOMPARE(collapsedX < panelCentre, direction == Qt::RightToLeft);
        const QRect row =
            inFrame(frame, drawer->sidePanel()->collapseRow(), drawer->sidePanel()->collapseRow()->rect());
        QCOMPARE(inFrame(frame, collapse, collapse->rect()).center().y(), row.center().y());

        // What stays on screen: every entry's second icon and the avatar.
        for (PageListTile* tile : drawer->sidePanel()->tiles())
            QVERIFY2(frame->rect().contains(inFrame(frame, tile, tile->endIconRect())),
                     qPrintable(tile->text()));
        UserAvatar* avatar = drawer->sidePanel()->header()->avatar();
        // The avatar is resized over time, so its final size is awaited before its position in the
        // strip is checked.
        QTRY_COMPARE(avatar->size(), QSize(35, 35));
        QVERIFY(frame->rect().contains(inFrame(frame, avatar, avatar->rect())));
    }

    // The sidePanel column is about the panel beside the pages, collapseButton about the row
    // inside the slide-in drawer. At 800 the side panel is hidden but the slide-in drawer still
    // has the button; at 400 both are missing.
    void theScreenClassDecidesTheSidePanel_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sidePanel");
        QTest::addColumn<bool>("collapseButton");
        QTest::newRow("mobile") << 400 << false << false;
        QTest::newRow("tablet") << 800 << false << true;
        QTest::newRow("exactly 672: neither class") << 672 << true << true;
        QTest::newRow("desktop") << 1400 << true << true;
    }
    void theScreenClassDecidesTheSidePanel() {
        QFETCH(int, width);
        QFETCH(bool, sidePanel);
        QFETCH(bool, collapseButton);
        QVERIFY(fixture->enter("owner", "s1"));
        MyDrawer* drawer = showDrawer("/orders", width);
        QVERIFY(drawer);
        QTRY_COMPARE(path(), QString("/orders"));
        QCOMPARE(drawer->sideFrame()->isVisible(), sidePanel);
        QVERIFY(MyDrawer::isVisible());
        // Without the side panel the pages take the whole drawer.
        if (!sidePanel) QTRY_COMPARE(drawer->child()->geometry().size(), drawer->size());

        // The pages' own slide-in drawer shows the same panel.
        QPointer<DrawerSlideIn> slideIn = MyDrawer::slideIn(drawer->child());
        QVERIFY(slideIn);
        auto* panel = qobject_cast<DrawerPanel*>(slideIn->panel());
        QVERIFY(panel);
        // Waits until the panel has fully slid in, so that the tap further down meets a tile that
        // no longer moves.
        QTRY_COMPARE(slideIn->shown(), 1.0);
        QCOMPARE(panel->collapseRow()->isVisible(), collapseButton);
        QCOMPARE(titles(panel), titles(drawer->sidePanel()));
        QVERIFY(panel->tile(PageName::orders)->isSelected());

        // An entry closes it and goes to its page.
        tap(panel->tile(PageName::clients));
        QTRY_COMPARE(path(), QString("/clients"));
        QTRY_VERIFY(!slideIn);
    }

    void aTapBesideTheSlideInDrawerClosesIt() {
        QVERIFY(fixture->enter("owner", "s1"));
        MyDrawer* drawer = showDrawer("/orders", 400);
        QVERIFY(drawer);
        QTRY_COMPARE(path(), QString("/orders"));
        QPointer<DrawerSlideIn> slideIn = MyDrawer::slideIn(drawer->child());
        QVERIFY(slideIn);
        QTRY_COMPARE(slideIn->shown(), 1.0);
        // Ten pixels from the right edge at half height lies beside the panel, which stands at the
        // left in left-to-right text.
        QTest::mouseClick(slideIn, Qt::LeftButton, {}, QPoint(slideIn->width() - 10, slideIn->height() / 2));
        QTRY_VERIFY(!slideIn);
        QCOMPARE(path(), QString("/orders"));
        // Pages outside any drawer get none.
        QWidget alone;
        QVERIFY(!MyDrawer::slideIn(&alone));
    }

    // Keeps one drawer alive from signed out to signed in and checks that its header follows the
    // user without being rebuilt by the test.
    void signingInShrinksTheButtonAndShowsTheUser() {
        // Merge adds the email to the owner's existing record and leaves its other fields alone.
        // It is written before anyone signs in, so the header can show it later.
        engine::db::Batch email;
        email.append({engine::db::WriteKind::Merge,
                      "users/" + fixture->uids.value("owner"),
                      {{"email", fixture->emails.value("owner")}}});
        fixture->commitOutside(email);
        QVERIFY(fixture->enter("", ""));
        MyDrawer* drawer = showDrawer("/signIn", 1400, true);
        QVERIFY(drawer);
        // This drawer stands in the window's own layout, not around the router's pages, so the
        // pointer stays good when signing in changes the page.
        DrawerUserHeader* header = drawer->sidePanel()->header();
        QTRY_COMPARE(header->name(), QString("Tavok Quilm"));
        QCOMPARE(header->email(), QString("Sign In For Best Experience"));
        QVERIFY(header->signInButton()->isVisible());
        QCOMPARE(header->signInScale(), 1.0);
        // Taken at scale 1.0, before signing in shrinks the button.
        const QRect full = header->signInButton()->geometry();
        // In the top end corner.
        QVERIFY(full.right() > header->width() / 2 && full.top() < header->height() / 2);

        QVERIFY(fixture->enter("owner", "s1"));
        QTRY_COMPARE(header->name(), QString("Amel owner"));
        // The address is expected inside direction isolates, which keep it readable left to right
        // within right-to-left text.
        QTRY_COMPARE(header->email(), MyString::isolateLeftToRight(fixture->emails.value("owner")));
        // The stream's value is an optional in an optional: the outer one is empty before the
        // first event, the inner one when nobody is signed in. value_or folds both into one empty
        // result.
        const auto user = AuthService::userStream().value().value_or(std::nullopt);
        QVERIFY(user);
        QCOMPARE(header->nameLabel()->text(), QString("Amel owner"));
        QTRY_COMPARE(header->signInScale(), 0.0);
        QVERIFY(!header->signInButton()->isVisible());
        QCOMPARE(header->avatar()->user()->uid, user->uid);
    }
};

// Creates a QApplication, which widgets need. The moc include below is required because the
// Q_OBJECT class is declared in a source file.
QTEST_MAIN(MyDrawerTest)
#include "tst_my_drawer.moc"
