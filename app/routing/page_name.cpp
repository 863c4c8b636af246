/*
 * Holds the app's table of pages and answers questions about a page from it. A PageName is an enum
 * value that doubles as the row index, so segment, title and debug name are direct lookups. The
 * yes/no properties test membership in fixed sets, some of which are built from others, so adding
 * a page to one set can add it to several. The from... functions go the other way and search the
 * pages in declared order, taking the first match. Tables and sets are function statics, built on
 * first use and only read afterwards.
 */
#include "routing/page_name.h"

#include <QDebug>

#include "extensions/my_string.h"
#include "routing/route_tree.h"
#include "utils/app_icons.h"
#include "utils/translator.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// What the table fixes for each page, in declared order.
struct PageNameRow {
    // The enumerator's name, read only by the debug output.
    const char* value;
    // Starts with a colon where the page's place in the path is a parameter.
    QString segment;
    QString keyName;
};

const QList<PageNameRow>& pageNameRows() {
    // Rows must stand in exactly the order of PageName::Value, because pageNameRow indexes by it.
    // A row out of place would give pages each other's segments and titles, and a missing one
    // would send the last page past the end.
    static const QList<PageNameRow> rows = {
        {"home", u""_s, u"Home"_s},
        {"profile", u"profile"_s, u"Profile"_s},
        {"pickStore", u"pickStore"_s, u"Pick a Store"_s},
        {"store", u"store"_s, u"Store"_s},
        {"signIn", u"signIn"_s, u"SignIn"_s},
        {"signUp", u"signUp"_s, u"SignUp"_s},
        {"forgotPassword", u"forgotPassword"_s, u"Forgot Password"_s},
        {"resetPassword", u"resetPassword"_s, u"Reset Password"_s},
        {"changeLang", u"changeLang"_s, u"Change Language"_s},
        {"changePassword", u"changePassword"_s, u"Change Password"_s},
        {"storage", u"storage"_s, u"Inventory"_s},
        {"order", u":orderId"_s, u"Order"_s},
        {"orders", u"orders"_s, u"Orders"_s},
        {"editRequest", u":requestId"_s, u"Edit Request"_s},
        {"editProduct", u":prodId"_s, u"Edit Product"_s},
        {"barcodeScanner", u"barcodeScanner"_s, u"Barcode Scanner"_s},
        {"addressPicker", u"addressPicker"_s, u"Address Picker"_s},
        {"imageViewer", u"imageViewer"_s, u"Image Viewer"_s},
        {"clients", u"clients"_s, u"Clients"_s},
        {"editClient", u":clientId"_s, u"Edit Client"_s},
        {"settings", u"settings"_s, u"Settings"_s},
        {"printingSettings", u"printingSettings"_s, u"Printing Settings"_s},
        {"certPdfPreview", u"certPdfPreview"_s, u"Certificate PDF Preview"_s},
        {"invoicePdfPreview", u"invoicePdfPreview"_s, u"Invoice PDF Preview"_s},
        {"statistics", u"statistics"_s, u"Statistics"_s},
        {"mustUpdate", u"mustUpdate"_s, u"Update Required"_s},
        {"aboutUs", u"aboutUs"_s, u"About Us"_s},
        {"help", u"help"_s, u"Help Center"_s},
        {"roles", u"roles"_s, u"Roles Manager"_s},
        {"viewProfile", u":employeeId"_s, u"User Profile"_s},
        {"webview", u"webview"_s, u"Web View"_s},
    };
    return rows;
}

const PageNameRow& pageNameRow(PageName page) {
    // PageName::order has the value 11 and so reads the twelfth row, ":orderId". The index is not
    // checked here.
    return pageNameRows()[static_cast<qsizetype>(PageName::Value(page))];
}

// The sets, each in the order its pages were put in; some start with another set.
const QList<PageName>& publicPages() {
    static const QList<PageName> pages = {PageName::changeLang, PageName::webview, PageName::imageViewer,
                                          PageName::aboutUs,    PageName::help,    PageName::barcodeScanner,
                                          PageName::mustUpdate};
    return pages;
}
const QList<PageName>& authPages() {
    // noShellPages and donotSavePages both start with this set, so a page added here joins them
    // too.
    static const QList<PageName> pages = {PageName::signIn, PageName::signUp, PageName::forgotPassword,
                                          PageName::resetPassword};
    return pages;
}
const QList<PageName>& noShellPages() {
    // Calling the other set's function makes sure that set is built before it is copied, which
    // separate globals would not guarantee across files.
    static const QList<PageName> pages =
        authPages() + QList<PageName>{PageName::pickStore, PageName::imageViewer, PageName::mustUpdate};
    return pages;
}
const QList<PageName>& openContainerPages() {
    // The start of a chain: bottomNavigationPages begins with this set and drawerPages with that
    // one. The scanner is therefore true for isOpenContainerRoute, isBottomNavigation and
    // isDrawer.
    static const QList<PageName> pages = {PageName::barcodeScanner};
    return pages;
}
const QList<PageName>& bottomNavigationPages() {
    static const QList<PageName> pages =
        openContainerPages() + QList<PageName>{PageName::home,   PageName::store,      PageName::storage,
                                               PageName::orders, PageName::clients,    PageName::statistics,
                                               PageName::roles,  PageName::viewProfile};
    return pages;
}
const QList<PageName>& drawerPages() {
    // Whatever is in the bottom navigation is in the drawer set as well; list a page here only if
    // it belongs to the drawer set alone.
    static const QList<PageName> pages =
        bottomNavigationPages() + QList<PageName>{PageName::editProduct,    PageName::editRequest,
                                                  PageName::editClient,     PageName::order,
                                                  PageName::certPdfPreview, PageName::invoicePdfPreview};
    return pages;
}
const QList<PageName>& donotSavePages() {
    static const QList<PageName> pages =
        authPages() + QList<PageName>{PageName::pickStore, PageName::store,          PageName::imageViewer,
                                      PageName::profile,   PageName::changePassword, PageName::mustUpdate};
    return pages;
}
const QList<PageName>& noPopScopePages() {
    // Built from no other set, so each page has to be listed here itself.
    static const QList<PageName> pages = {
        PageName::settings,       PageName::certPdfPreview, PageName::invoicePdfPreview,
        PageName::barcodeScanner, PageName::imageViewer,    PageName::addressPicker,
        PageName::webview};
    return pages;
}

// Every page has a glyph but the web page, which is only reached through
// links and never shown by its icon.
const QMap<PageName::Value, AppIcons::Name>& pageIcons() {
    using Icon = AppIcons::Name;
    // Keyed by page, so unlike the rows of pageNameRows these entries may stand in any order.
    static const QMap<PageName::Value, Icon> icons = {
        {PageName::home, Icon::home},
        {PageName::profile, Icon::person},
        {PageName::pickStore, Icon::touchApp},
        {PageName::store, Icon::storefront},
        {PageName::signIn, Icon::login},
        {PageName::signUp, Icon::login},
        {PageName::forgotPassword, Icon::lockReset},
        {PageName::resetPassword, Icon::password},
        {PageName::changeLang, Icon::language},
        {PageName::changePassword, Icon::key},
        {PageName::storage, Icon::inventory2},
        {PageName::order, Icon::receipt},
        {PageName::orders, Icon::receiptLong},
        {PageName::editRequest, Icon::editNote},
        {PageName::editProduct, AppIcons::addProduct},
        {PageName::barcodeScanner, Icon::qrCodeScanner},
        {PageName::addressPicker, Icon::place},
        {PageName::imageViewer, Icon::imageSearch},
        {PageName::clients, Icon::people},
        {PageName::editClient, AppIcons::addClient},
        {PageName::settings, Icon::settings},
        {PageName::printingSettings, Icon::print},
        {PageName::certPdfPreview, Icon::workspacePremium},
        {PageName::invoicePdfPreview, Icon::pictureAsPdf},
        {PageName::statistics, Icon::barChart},
        {PageName::mustUpdate, Icon::systemUpdate},
        {PageName::aboutUs, Icon::info},
        {PageName::help, Icon::help},
        {PageName::roles, Icon::adminPanelSettings},
        {PageName::viewProfile, Icon::accountCircle},
    };
    return icons;
}

}  // namespace

const QList<PageName>& PageName::values() {
    static const QList<PageName> all = [] {
        QList<PageName> pages;
        // Casting the index back to Value relies on the enumerators counting up from 0 without
        // gaps, so none may be given a number of its own.
        for (qsizetype i = 0; i < pageNameRows().size(); ++i) pages << PageName(Value(i));
        return pages;
    }();
    return all;
}

QString PageName::name() const {
    // The path segment, which can differ from the enumerator: PageName::order gives ":orderId",
    // and home an empty string.
    return pageNameRow(*this).segment;
}

QString PageName::route() const {
    // Gives "/" for home and "/:orderId" for order: a single segment, without the segments of any
    // parent routes.
    return u'/' + name();
}

QString PageName::keyName() const {
    return pageNameRow(*this).keyName;
}

QString PageName::trName(const Translator& translator) const {
    // The English title doubles as the translation key, so rewording a title in the table also
    // changes the key that is looked up.
    return translator.translate(keyName());
}

QString PageName::trName() const {
    return MyString::tr(keyName());
}

QString PageName::icon() const {
    // A page without an entry, such as webview, falls back to AppIcons::defaultPage.
    return AppIcons::text(pageIcons().value(value_, AppIcons::defaultPage));
}

bool PageName::isPublic() const {
    // PageName declares no comparison of its own; contains works because both sides convert to
    // Value.
    return publicPages().contains(*this);
}
bool PageName::isAuth() const {
    return authPages().contains(*this);
}
bool PageName::isNoShell() const {
    return noShellPages().contains(*this);
}
bool PageName::isBottomNavigation() const {
    return bottomNavigationPages().contains(*this);
}
bool PageName::isDrawer() const {
    return drawerPages().contains(*this);
}
bool PageName::isOpenContainerRoute() const {
    return openContainerPages().contains(*this);
}
bool PageName::isDonotSaveRoute() const {
    return donotSavePages().contains(*this);
}
bool PageName::noPopScope() const {
    return noPopScopePages().contains(*this);
}

PageName::Transition PageName::transitionType(const MyBuildContext& context) const {
    // Only changeLang slides, and the context decides from which side; the other pages fade.
    if (value_ != changeLang) return Transition::fade;
    return context.lor() ? Transition::slideFromLeft : Transition::slideFromRight;
}

QEasingCurve PageName::curve() const {
    // Ease in and out with a slight overshoot at both ends.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The same control points as PageCurves::easeInOutBack. The heights -0.55 and 1.55 take the
    // curve below 0 and above 1, so whatever it drives must cope with values outside that range.
    curve.addCubicBezierSegment(QPointF(0.68, -0.55), QPointF(0.265, 1.55), QPointF(1, 1));
    return curve;
}

std::chrono::milliseconds PageName::duration() const {
    return std::chrono::milliseconds(300);
}

std::optional<PageName> PageName::fromString(const QString& text, int index) {
    // "/orders/:orderId" becomes "", "orders" and ":orderid". The segments are lower-cased in the
    // comparison too, since many are in camel case.
    const QStringList pieces = text.toLower().split(u'/');
    // With three pieces, -1 means piece 2, here ":orderid", which finds PageName::order. An index
    // of -5 gives -2 and is rejected by the next check.
    const qsizetype at = index < 0 ? pieces.size() + index : index;
    if (at < 0 || at >= pieces.size()) return std::nullopt;
    for (const PageName page : values())
        if (page.name().toLower() == pieces[at]) return page;
    return std::nullopt;
}

// Needs the route's pattern, not a filled-in location: "/orders/:orderId" ends in a known segment,
// whereas "/orders/42" matches none and would end up as home.
PageName PageName::fromState(const RouterState& state) {
    // Every pattern of the route tree ends in a page's segment; a state made
    // elsewhere without one counts as the home page rather than failing.
    return fromString(state.fullPath).value_or(home);
}

std::optional<PageName> PageName::fromRoute(const GoRoute& route) {
    // A path of several segments is judged by its last one.
    return fromString(route.path);
}

std::optional<PageName> PageName::fromName(const std::optional<QString>& keyName) {
    if (!keyName) return std::nullopt;
    for (const PageName page : values())
        if (page.keyName() == *keyName) return page;
    return std::nullopt;
}

QDebug operator<<(QDebug debug, PageName page) {
    // Puts the stream's quoting and spacing back on return, so the settings below do not leak into
    // the rest of the caller's output. The page itself prints as PageName.order, for example.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << "PageName." << pageNameRow(page).value;
    return debug;
}
