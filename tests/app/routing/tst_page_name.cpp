/*
 * Checks PageName, the type that stands for the app's pages: paths and names, the sets a page
 * belongs to, icon, title, transition and the widget it builds as content. The main table has one
 * row for each page, and looking a page up by its route or its key name must lead back to it.
 * Later cases show real pages to check their language, the detail half beside a list and who owns
 * the detail. The cases share the interface language, put back to English after each, and the
 * services and web addresses set up once for the whole run.
 */
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

#include "extensions/my_string.h"
#include "interceptors/web_service_settings.h"
#include "mixin/my_build_context.h"
#include "pages/home/clients/clients_page.h"
#include "pages/home/home_page.h"
#include "pages/home/scanner/barcode_scanner_page.h"
#include "pages/home/storage/storage_page.h"
#include "pages/orders/edit_request_page.h"
#include "pages/orders/order_page.h"
#include "pages/orders/orders_page.h"
#include "pages/settings/settings_page.h"
#include "pages/statistics/statistics_page.h"
#include "routing/navigator.h"
#include "routing/page_name.h"
#include "routing/route_tree.h"
#include "services/interface_locale.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/debug_text.h"
#include "tests/support/language_switch.h"
#include "utils/app_icons.h"
#include "utils/assets.h"
#include "utils/local_s.h"

using namespace Qt::Literals::StringLiterals;
using testing::debugText;

// The tables carry pages both bare and as optionals, where an empty optional means that no page is
// to be found.
Q_DECLARE_METATYPE(PageName)
Q_DECLARE_METATYPE(std::optional<PageName>)

namespace {

// The uri and the full path get the same text, so a pattern such as /orders/:orderId stands in
// both. The state's name is left unset, so lookups made from it have only the path to go by.
RouterState stateAt(const QString& fullPath, const QString& pageKey) {
    RouterState state;
    state.uri = QUrl(fullPath);
    state.fullPath = fullPath;
    state.pageKey = pageKey;
    return state;
}

// The sets a page belongs to, by the names the table below uses.
QStringList setsOf(PageName page) {
    // The order of these checks counts: the table compares whole lists, so a row has to name its
    // sets in this same order.
    QStringList sets;
    if (page.isPublic()) sets << "public";
    if (page.isAuth()) sets << "auth";
    if (page.isNoShell()) sets << "noShell";
    if (page.isBottomNavigation()) sets << "bottomNavigation";
    if (page.isDrawer()) sets << "drawer";
    if (page.isOpenContainerRoute()) sets << "openContainer";
    if (page.isDonotSaveRoute()) sets << "donotSave";
    if (page.noPopScope()) sets << "noPopScope";
    return sets;
}

// Gives a missing page a word of its own, so a failed comparison prints readable text on both
// sides.
QString describe(const std::optional<PageName>& page) {
    return page ? debugText(*page) : u"none"_s;
}

}  // namespace

class PageNameTest : public QObject {
    Q_OBJECT

    testing::LanguageSwitch languages_;
    // The pages with a map draw its tiles from the services' tile layer.
    std::unique_ptr<testing::AppServicesFixture> services_;

private slots:
    void initTestCase() {
        // The build's assets, with the fonts beside the translations.
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        InterfaceLocale::follow();
        languages_.use("en");
        // Test mode moves the standard paths to a place apart, so files kept there by the pages do
        // not mix with the user's own.
        QStandardPaths::setTestModeEnabled(true);
        // Nothing listens on the discard port: no page here reaches a tile server
        // or the IP geolocation the profile's phone field asks.
        WebServiceSettings::setValues(
            QMap<QString, QString>{{"services/mapTiles", "http://127.0.0.1:9/{z}/{x}/{y}.png"},
                                   {"services/ipGeolocation", "http://127.0.0.1:9/"}});
        // Made once the addresses above are in place; cleanupTestCase tears the services down
        // first and only then takes the addresses back.
        services_ = std::make_unique<testing::AppServicesFixture>(QString(), testing::Interceptors::None);
    }
    void cleanupTestCase() {
        services_.reset();
        WebServiceSettings::setValues(std::nullopt);
    }
    // Cases switch the language and leave it so. It is put back here, which happens after each
    // data row as well.
    void cleanup() { languages_.use("en"); }

    void everyPage_data() {
        QTest::addColumn<PageName>("page");
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("keyName");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("sets");
        const auto row = [](const char* tag, PageName page, const QString& segment, const QString& route,
                            const QString& keyName, const QString& content, const QStringList& sets) {
            QTest::newRow(tag) << page << segment << route << keyName << content << sets;
        };
        const QStringList none;
        const QStringList signInPage = {"auth", "noShell", "donotSave"};
        const QStringList tab = {"bottomNavigation", "drawer"};
        // Home's segment is empty and its route is the bare slash. Each other route in the table
        // is a slash followed by the page's segment.
        row("home", PageName::home, "", "/", "Home", "HomePage", tab);
        row("profile", PageName::profile, "profile", "/profile", "Profile", "ProfilePage", {"donotSave"});
        row("pickStore", PageName::pickStore, "pickStore", "/pickStore", "Pick a Store", "PickStorePage",
            {"noShell", "donotSave"});
        row("store", PageName::store, "store", "/store", "Store", "StorePage",
            {"bottomNavigation", "drawer", "donotSave"});
        row("signIn", PageName::signIn, "signIn", "/signIn", "SignIn", "SignInPage", signInPage);
        row("signUp", PageName::signUp, "signUp", "/signUp", "SignUp", "SignUpPage", signInPage);
        row("forgotPassword", PageName::forgotPassword, "forgotPassword", "/forgotPassword",
            "Forgot Password", "ForgotPasswordPage", signInPage);
        row("resetPassword", PageName::resetPassword, "resetPassword", "/resetPassword", "Reset Password",
            "ResetPasswordPage", signInPage);
        // The route holds only the page's own piece, even for a page nested under another: the
        // router reaches this one at /settings/changeLang.
        row("changeLang", PageName::changeLang, "changeLang", "/changeLang", "Change Language",
            "ChangeLanguagePage", {"public"});
        row("changePassword", PageName::changePassword, "changePassword", "/changePassword",
            "Change Password", "ChangePasswordPage", {"donotSave"});
        // A key name need not resemble the value's name. It is the text that fromName looks for,
        // so it has to differ from page to page.
        row("storage", PageName::storage, "storage", "/storage", "Inventory", "StoragePage", tab);
        // A segment that starts with a colon is a path parameter, filled by a record's id in a
        // real location. The page's name and route keep the pattern and never hold an id.
        row("order", PageName::order, ":orderId", "/:orderId", "Order", "OrderPage", {"drawer"});
        row("orders", PageName::orders, "orders", "/orders", "Orders", "OrdersPage", tab);
        row("editRequest", PageName::editRequest, ":requestId", "/:requestId", "Edit Request",
            "EditRequestPage", {"drawer"});
        row("editProduct", PageName::editProduct, ":prodId", "/:prodId", "Edit Product", "EditProduct",
            {"drawer"});
        // The one page in the openContainer set.
        row("barcodeScanner", PageName::barcodeScanner, "barcodeScanner", "/barcodeScanner",
            "Barcode Scanner", "BarcodeScannerPage",
            {"public", "bottomNavigation", "drawer", "openContainer", "noPopScope"});
        row("addressPicker", PageName::addressPicker, "addressPicker", "/addressPicker", "Address Picker",
            "AddressPickerDialog", {"noPopScope"});
        row("imageViewer", PageName::imageViewer, "imageViewer", "/imageViewer", "Image Viewer",
            "ImageViewer", {"public", "noShell", "donotSave", "noPopScope"});
        row("clients", PageName::clients, "clients", "/clients", "Clients", "ClientsPage", tab);
        row("editClient", PageName::editClient, ":clientId", "/:clientId", "Edit Client", "EditClient",
            {"drawer"});
        row("settings", PageName::settings, "settings", "/settings", "Settings", "SettingsPage",
            {"noPopScope"});
        // The one page that belongs to none of the sets.
        row("printingSettings", PageName::printingSettings, "printingSettings", "/printingSettings",
            "Printing Settings", "PrintingSettingsPage", none);
        row("certPdfPreview", PageName::certPdfPreview, "certPdfPreview", "/certPdfPreview",
            "Certificate PDF Preview", "CertPdfPreviewPage", {"drawer", "noPopScope"});
        row("invoicePdfPreview", PageName::invoicePdfPreview, "invoicePdfPreview", "/invoicePdfPreview",
            "Invoice PDF Preview", "InvoicePdfPreviewPage", {"drawer", "noPopScope"});
        row("statistics", PageName::statistics, "statistics", "/statistics", "Statistics", "StatisticsPage",
            tab);
        row("mustUpdate", PageName::mustUpdate, "mustUpdate", "/mustUpdate", "Update Required",
            "MustUpdatePage", {"public", "noShell", "donotSave"});
        row("aboutUs", PageName::aboutUs, "aboutUs", "/aboutUs", "About Us", "AboutUsPage", {"public"});
        row("help", PageName::help, "help", "/help", "Help Center", "HelpPage", {"public"});
        row("roles", PageName::roles, "roles", "/roles", "Roles Manager", "RolesPage", tab);
        row("viewProfile", PageName::viewProfile, ":employeeId", "/:employeeId", "User Profile",
            "ViewProfile", tab);
        row("webview", PageName::webview, "webview", "/webview", "Web View", "WebViewPage",
            {"public", "noPopScope"});
    }
    // Each page's path, names, sets and content; its segment and its route
    // name lead back to it alone.
    void everyPage() {
        QFETCH(PageName, page);
        QFETCH(QString, segment);
        QFETCH(QString, route);
        QFETCH(QString, keyName);
        QFETCH(QString, content);
        QFETCH(QStringList, sets);
        QCOMPARE(page.name(), segment);
        QCOMPARE(page.route(), route);
        QCOMPARE(page.keyName(), keyName);
        QCOMPARE(setsOf(page), sets);
        // The row's tag doubles as the value's name, so a new row has to be tagged exactly as the
        // value is spelled.
        QCOMPARE(debugText(page), "PageName." + QString::fromLatin1(QTest::currentDataTag()));
        // Holds for the parameter pages too: a route such as /:orderId is looked up by its
        // pattern.
        QCOMPARE(PageName::fromString(route), std::optional<PageName>(page));
        QCOMPARE(PageName::fromName(keyName), std::optional<PageName>(page));

        // The widget comes without a parent, so the unique_ptr deletes it when the row ends, the
        // early returns below included.
        const std::unique_ptr<QWidget> shown(page.child(MyBuildContext(), stateAt(route, "key-" + segment)));
        QVERIFY(shown);
        QCOMPARE(shown->objectName(), content);
        // Pages whose screens are built are no placeholders.
        const QList<PageName> built{PageName::webview,        PageName::imageViewer,
                                    PageName::addressPicker,  PageName::printingSettings,
                                    PageName::certPdfPreview, PageName::invoicePdfPreview,
                                    PageName::profile,        PageName::changePassword,
                                    PageName::signIn,         PageName::signUp,
                                    PageName::forgotPassword, PageName::resetPassword,
                                    PageName::roles,          PageName::viewProfile,
                                    PageName::settings,       PageName::changeLang,
                                    PageName::mustUpdate,     PageName::aboutUs,
                                    PageName::help,           PageName::pickStore,
                                    PageName::store,          PageName::editClient,
                                    PageName::editProduct};
        // For these pages the object name checked above is enough. The eight that remain are cast
        // to their own class, to see that the state's page key has arrived in the page.
        if (built.contains(page)) return;
        if (page == PageName::home) {
            const auto* home = dynamic_cast<const HomePage*>(shown.get());
            QVERIFY(home);
            // Home's segment is empty, so its key is "key-" with nothing after it.
            QCOMPARE(home->pageKey(), "key-" + segment);
            return;
        }
        if (page == PageName::statistics) {
            const auto* statistics = dynamic_cast<const StatisticsPage*>(shown.get());
            QVERIFY(statistics);
            QCOMPARE(statistics->pageKey(), "key-" + segment);
            return;
        }
        if (page == PageName::clients) {
            const auto* clients = dynamic_cast<const ClientsPage*>(shown.get());
            QVERIFY(clients);
            QCOMPARE(clients->pageKey(), "key-" + segment);
            return;
        }
        if (page == PageName::orders) {
            const auto* board = dynamic_cast<const OrdersPage*>(shown.get());
            QVERIFY(board);
            QCOMPARE(board->pageKey(), "key-" + segment);
            return;
        }
        if (page == PageName::order) {
            const auto* order = dynamic_cast<const OrderPage*>(shown.get());
            QVERIFY(order);
            QCOMPARE(order->pageKey(), "key-" + segment);
            return;
        }
        if (page == PageName::editRequest) {
            const auto* editor = dynamic_cast<const EditRequestPage*>(shown.get());
            QVERIFY(editor);
            QCOMPARE(editor->pageKey(), "key-" + segment);
            return;
        }
        if (page == PageName::storage) {
            const auto* storage = dynamic_cast<const StoragePage*>(shown.get());
            QVERIFY(storage);
            QCOMPARE(storage->pageKey(), "key-" + segment);
            return;
        }
        if (page == PageName::barcodeScanner) {
            const auto* scanner = dynamic_cast<const BarcodeScannerPage*>(shown.get());
            QVERIFY(scanner);
            QCOMPARE(scanner->pageKey(), "key-" + segment);
            return;
        }
        // A page that is neither in the list above nor cast to its class ends here, so a new page
        // cannot go by with its content unchecked.
        QFAIL(qPrintable("no screen checked for " + page.name()));
    }

    void valuesAreInDeclaredOrder() {
        // A new page changes this count and also needs a row in the table of everyPage.
        QCOMPARE(PageName::values().size(), 31);
        for (qsizetype i = 0; i < PageName::values().size(); ++i)
            QCOMPARE(int(PageName::values()[i]), int(i));
    }

    // The index picks one piece of the path; -1, the last piece, is what most of the rows ask for.
    void fromString_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::addColumn<std::optional<PageName>>("page");
        const std::optional<PageName> none;
        // The bare slash and the empty text both mean home. Its value name is no segment, so /HOME
        // finds nothing.
        QTest::newRow("root") << "/" << -1 << std::optional<PageName>(PageName::home);
        QTest::newRow("empty") << "" << -1 << std::optional<PageName>(PageName::home);
        QTest::newRow("home's value name") << "/HOME" << -1 << none;
        QTest::newRow("nested page") << "/settings/changeLang" << -1
                                     << std::optional<PageName>(PageName::changeLang);
        // The leading slash makes an empty piece 0, so /settings/changeLang has the pieces "",
        // "settings" and "changeLang". Index 1 is settings, and so is -2 counted from the end.
        QTest::newRow("piece at an index")
            << "/settings/changeLang" << 1 << std::optional<PageName>(PageName::settings);
        QTest::newRow("piece counted from the end")
            << "/settings/changeLang" << -2 << std::optional<PageName>(PageName::settings);
        QTest::newRow("index past the pieces") << "x" << 5 << none;
        // /orders has two pieces, the empty one and "orders", so -3 lies before the first. An
        // index out of range finds no page and is no error.
        QTest::newRow("index before the pieces") << "/orders" << -3 << none;
        // Case does not matter here, unlike in fromName.
        QTest::newRow("upper case") << "/PICKSTORE" << -1 << std::optional<PageName>(PageName::pickStore);
        QTest::newRow("list") << "/orders" << -1 << std::optional<PageName>(PageName::orders);
        // A parameter counts as a segment like any other when the text is the route's pattern,
        // colon included.
        QTest::newRow("request page pattern")
            << "/orders/:orderId" << -1 << std::optional<PageName>(PageName::order);
        QTest::newRow("request editor pattern")
            << "/orders/:orderId/:requestId" << -1 << std::optional<PageName>(PageName::editRequest);
        // The last piece is an id and matches no segment. The page of such a location can only be
        // told from its pattern, /orders/:orderId.
        QTest::newRow("location ending in a record id") << "/orders/3fK9qLm2" << -1 << none;
        QTest::newRow("unknown word") << "/nowhere" << -1 << none;
    }
    void fromString() {
        QFETCH(QString, text);
        QFETCH(int, index);
        QFETCH(std::optional<PageName>, page);
        QCOMPARE(describe(PageName::fromString(text, index)), describe(page));
    }

    void fromNameKeepsCase() {
        // The text looked for is the key name, and its case counts: "inventory" finds nothing. An
        // absent name gives an empty result as well.
        QCOMPARE(PageName::fromName(u"Inventory"_s), std::optional<PageName>(PageName::storage));
        QCOMPARE(PageName::fromName(u"inventory"_s), std::optional<PageName>());
        QCOMPARE(PageName::fromName(std::nullopt), std::optional<PageName>());
        QCOMPARE(PageName::fromName(u"Nowhere"_s), std::optional<PageName>());
    }

    void fromStateAndRouteReadThePattern() {
        QCOMPARE(PageName::fromState(stateAt(u"/orders/:orderId/:requestId"_s, {})),
                 PageName(PageName::editRequest));
        // The last piece of the pattern decides: below /storage, :prodId means the product editor
        // and not the storage page.
        QCOMPARE(PageName::fromState(stateAt(u"/storage/:prodId"_s, {})), PageName(PageName::editProduct));
        GoRoute route;
        route.path = u":clientId"_s;
        QCOMPARE(PageName::fromRoute(route), std::optional<PageName>(PageName::editClient));
        route.path = u"/nowhere"_s;
        // A route's path may belong to no page, so fromRoute answers with an optional, while
        // fromState gives a page outright.
        QCOMPARE(PageName::fromRoute(route), std::optional<PageName>());
    }

    // The language page slides in from the edge where lines start; the rest fade.
    void transitions() {
        // Only the layout direction of these two widgets is used, through the context, so they are
        // never shown.
        QWidget leftToRight;
        leftToRight.setLayoutDirection(Qt::LeftToRight);
        QWidget rightToLeft;
        rightToLeft.setLayoutDirection(Qt::RightToLeft);
        const PageName language = PageName::changeLang;
        QCOMPARE(language.transitionType(MyBuildContext(&leftToRight)), PageName::Transition::slideFromLeft);
        QCOMPARE(language.transitionType(MyBuildContext(&rightToLeft)), PageName::Transition::slideFromRight);
        for (const PageName page : PageName::values()) {
            if (page == PageName::changeLang) continue;
            QCOMPARE(page.transitionType(MyBuildContext(&rightToLeft)), PageName::Transition::fade);
        }

        // Ease in and out that overshoots a little at both ends and lands on its place.
        const QEasingCurve curve = PageName(PageName::home).curve();
        QVERIFY(curve.valueForProgress(0.1) < 0);
        QVERIFY(curve.valueForProgress(0.9) > 1);
        // The fuzzy comparison leaves no room around zero, so the curve has to start at exactly 0.
        QCOMPARE(curve.valueForProgress(0.0), 0.0);
        QCOMPARE(curve.valueForProgress(1.0), 1.0);
    }

    void icons() {
        const QString signInGlyph = PageName(PageName::signIn).icon();
        // Signing in and signing up share one glyph, which is why signUp is left out of the loop
        // below.
        QCOMPARE(PageName(PageName::signUp).icon(), signInGlyph);
        QCOMPARE(PageName(PageName::editProduct).icon(), AppIcons::text(AppIcons::addProduct));
        QCOMPARE(PageName(PageName::webview).icon(), AppIcons::text(AppIcons::defaultPage));
        // The other pages each show a glyph of their own, apart from the shared one.
        QSet<QString> glyphs;
        for (const PageName page : PageName::values()) {
            // Both are checked above: signUp repeats the glyph of signIn, and webview has the
            // default page's. A new page needs a glyph that no other page in this loop shows.
            if (page == PageName::signUp || page == PageName::webview) continue;
            // The set holds the glyphs of the pages before this one, so the page named on failure
            // is the second to use the glyph.
            QVERIFY2(!glyphs.contains(page.icon()), qPrintable(debugText(page)));
            glyphs << page.icon();
        }
    }

    // Titles show in the interface language, or in the translator's when one is given.
    void titlesAreTranslated() {
        languages_.use("ar");
        for (const PageName page : PageName::values())
            QVERIFY2(MyString::containsArabic(page.trName()), qPrintable(page.keyName()));
        // The first supported locale has to be English for the texts below to match. The interface
        // is still in Arabic at this point, so an English title shows that the translator passed
        // in wins over the interface language.
        auto english = std::make_shared<TranslationLoader>(LocalS::supportedLocales()[0]);
        english->load();
        const Translator translator(english, {});
        QCOMPARE(PageName(PageName::signIn).trName(translator), u"Sign In"_s);
        QCOMPARE(PageName(PageName::storage).trName(translator), u"Inventory"_s);
    }

    void settingsContentIsTheSettingsPage() {
        const std::unique_ptr<QWidget> content(
            PageName(PageName::settings).child(MyBuildContext(), stateAt(u"/settings"_s, u"settings-key"_s)));
        QCOMPARE(content->objectName(), u"SettingsPage"_s);
        // The cast is unchecked and rests on the object name compared just before it.
        QCOMPARE(static_cast<SettingsPage*>(content.get())->pageKey(), u"settings-key"_s);
        // With no parent, the unique_ptr is the widget's only owner, so it is not deleted twice.
        QCOMPARE(content->parentWidget(), nullptr);
    }

    void listPagesShowTheDetailBesideOnTheDesktopOnly_data() {
        QTest::addColumn<PageName>("page");
        QTest::newRow("storage") << PageName(PageName::storage);
        QTest::newRow("orders") << PageName(PageName::orders);
        QTest::newRow("clients") << PageName(PageName::clients);
    }
    void listPagesShowTheDetailBesideOnTheDesktopOnly() {
        QFETCH(PageName, page);
        // Kept by the router, as the list shells' detail halves are.
        QWidget keeper;
        // The keeper is declared before the page's content, so it outlives the page and can take
        // the detail back.
        auto* detail = new QWidget(&keeper);
        Navigator::keep(detail, &keeper);
        // Turns null if the detail is deleted, which the last lines of this case rely on.
        QPointer<QWidget> watched(detail);
        auto content =
            std::unique_ptr<QWidget>(page.child(MyBuildContext(), stateAt(page.route(), u"list"_s), detail));
        content->resize(1400, 800);
        content->show();
        QVERIFY(QTest::qWaitForWindowExposed(content.get()));
        QTRY_VERIFY(detail->isVisible());
        // Two equal halves, the detail at the end of the line.
        QCOMPARE(detail->width(), 700);
        // The page is 1400 wide, so each half gets 700 and the detail starts at x = 700. That
        // holds because English runs from left to right.
        QCOMPARE(detail->mapTo(content.get(), QPoint(0, 0)).x(), 700);

        // At 900 wide the detail is hidden and at 1400 it is shown, so the change of layout lies
        // somewhere between the two.
        content->resize(900, 800);
        QTRY_VERIFY(!detail->isVisible());
        content->resize(1600, 800);
        QTRY_VERIFY(detail->isVisible());
        // Half of 1600: the widths are worked out again when the detail comes back, not remembered
        // from the first time.
        QCOMPARE(detail->width(), 800);

        // The detail is lent, not given: it goes back to its keeper when the page goes.
        content.reset();
        // A QWidget deletes its children, so the detail can be alive here only because it left the
        // page before the page was destroyed.
        QVERIFY(watched);
        QCOMPARE(watched->parent(), &keeper);
    }

    void listPageWithoutDetailKeepsAnEmptyHalf() {
        const std::unique_ptr<QWidget> content(
            PageName(PageName::clients).child(MyBuildContext(), stateAt(u"/clients"_s, u"list"_s)));
        content->resize(1400, 800);
        content->show();
        QVERIFY(QTest::qWaitForWindowExposed(content.get()));
        // The half is looked up by its object name. It takes its 700 of the 1400 even when no
        // detail was passed, so the list has the same width with and without one.
        const auto* half = content->findChild<QWidget*>(u"detailHalf"_s);
        QVERIFY(half);
        QTRY_VERIFY(half->isVisible());
        QCOMPARE(half->width(), 700);
    }

    // What the user reads on a routed page, in the interface language, and
    // a change of language while the page is shown reaches it too.
    void pagesSpeakTheInterfaceLanguage() {
        languages_.use("ar");
        // The application's direction may follow the language only after a moment, so it is waited
        // for before the page is built.
        QTRY_COMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        const std::unique_ptr<QWidget> content(
            PageName(PageName::barcodeScanner).child(MyBuildContext(), stateAt(u"/scanner"_s, u"scanner"_s)));
        content->show();
        QVERIFY(QTest::qWaitForWindowExposed(content.get()));
        // The same label is read again after the next switch of language. The page therefore has
        // to change the label's text in place; a new label would leave this pointer behind.
        const auto* title = content->findChild<QLabel*>(u"scannerTitle"_s);
        QVERIFY(title);
        QTRY_COMPARE(title->text(), u"مسح الرمز الشريطي"_s);
        QTRY_COMPARE(content->layoutDirection(), Qt::RightToLeft);
        // The button comes from a static function and not from a shown page, so the case owns it
        // and has to delete it.
        const std::unique_ptr<QPushButton> add(OrdersPage::floatingButton());
        QCOMPARE(add->text(), u"إضافة طلب"_s);

        languages_.use("fr");
        QTRY_COMPARE(title->text(), u"Scanner un code-barres"_s);
        // The page goes back to left to right together with its text, though it stays open through
        // the switch.
        QTRY_COMPARE(content->layoutDirection(), Qt::LeftToRight);
        // Made after the switch, so its text is French from the start, while the title above had
        // to change on a page already shown.
        const std::unique_ptr<QPushButton> addProduct(StoragePage::floatingButton());
        QCOMPARE(addProduct->text(), u"Ajouter un produit"_s);
    }
};

QTEST_MAIN(PageNameTest)
#include "tst_page_name.moc"
