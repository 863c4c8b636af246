/*
 * Turns a page name and its router state into the widget shown for that route. PageName::child
 * picks the widget through pageContent, then attaches a back guard to it when the route calls for
 * one, so the guard sits on the content whichever page was made. Most pages are built directly
 * from their key, some also read the router state, and a few come from static builders that need
 * the build context.
 */
#include "routing/page_name.h"

#include "pages/auth/change_password_page.h"
#include "pages/auth/forgot_password_page.h"
#include "pages/auth/profile_page.h"
#include "pages/auth/reset_password_page.h"
#include "pages/auth/sign_in_page.h"
#include "pages/auth/sign_up_page.h"
#include "pages/documents/cert_pdf_preview_page.h"
#include "pages/documents/invoice_pdf_preview_page.h"
#include "pages/home/clients/clients_page.h"
#include "pages/home/clients/edit_client.h"
#include "pages/home/home_page.h"
#include "pages/home/scanner/barcode_scanner_page.h"
#include "pages/home/storage/edit_product.h"
#include "pages/home/storage/storage_page.h"
#include "pages/orders/edit_request_page.h"
#include "pages/orders/order_page.h"
#include "pages/orders/orders_page.h"
#include "pages/roles/roles_page.h"
#include "pages/roles/view_profile.h"
#include "pages/settings/about_us_page.h"
#include "pages/settings/change_language_page.h"
#include "pages/settings/help_page.h"
#include "pages/settings/printing_settings_page.h"
#include "pages/settings/settings_page.h"
#include "pages/statistics/statistics_page.h"
#include "pages/store/pick_store_page.h"
#include "pages/store/store_page.h"
#include "pages/update/must_update_page.h"
#include "routing/back_guard.h"
#include "shared/address_picker/address_picker.h"
#include "shared/double_click_exit.h"
#include "shared/image_viewer.h"
#include "shared/web_view_page.h"

// Which widget each page name makes: written here, above the pages, so
// routing itself never includes a page.

namespace {

// The page's own content, handed the state and the detail view only where it takes them.
QWidget* pageContent(PageName page, const MyBuildContext& context, const RouterState& state,
                     QWidget* detail) {
    // A reference into the router state, so it is valid only during this call; the page
    // constructors are handed it while the state is still alive.
    const QString& key = state.pageKey;
    // There is no default case, which lets a compiler that checks enum switches point out a page
    // name added without a widget. A new page needs its case here as well as its include above.
    switch (page) {
        case PageName::home:
            return new HomePage(key);
        case PageName::profile:
            return new ProfilePage(key);
        case PageName::pickStore:
            return new PickStorePage(key);
        case PageName::store:
            return new StorePage(state, key);
        case PageName::signIn:
            return new SignInPage(key);
        case PageName::signUp:
            return new SignUpPage(key);
        case PageName::forgotPassword:
            return new ForgotPasswordPage(key);
        case PageName::resetPassword:
            return new ResetPasswordPage(state, key);
        case PageName::changeLang:
            // This page, the address picker and the two PDF previews come from static builders
            // that take the context and the whole state; they get no separate key, as it travels
            // inside the state.
            return ChangeLanguagePage::bottomSheet(context, state);
        case PageName::changePassword:
            return new ChangePasswordPage(key);
        case PageName::storage:
            // The detail view is handed on for storage, orders and clients only. For every other
            // page name the pointer is ignored here, so passing one has no effect on what is
            // built.
            return new StoragePage(state, detail, key);
        case PageName::order:
            return new OrderPage(state, key);
        case PageName::orders:
            return new OrdersPage(state, detail, key);
        case PageName::editRequest:
            return new EditRequestPage(state, key);
        case PageName::editProduct:
            return new EditProduct(state, key);
        case PageName::barcodeScanner:
            return new BarcodeScannerPage(key);
        case PageName::addressPicker:
            return AddressPicker::dialog(context, state);
        case PageName::imageViewer:
            return new ImageViewer(state, key);
        case PageName::clients:
            return new ClientsPage(state, detail, key);
        case PageName::editClient:
            return new EditClient(state, key);
        case PageName::settings:
            return new SettingsPage(key);
        case PageName::printingSettings:
            return new PrintingSettingsPage(key);
        case PageName::certPdfPreview:
            return CertPdfPreviewPage::dialog(context, state);
        case PageName::invoicePdfPreview:
            return InvoicePdfPreviewPage::dialog(context, state);
        case PageName::statistics:
            return new StatisticsPage(key);
        case PageName::mustUpdate:
            return new MustUpdatePage(key);
        case PageName::aboutUs:
            return new AboutUsPage(key);
        case PageName::help:
            return new HelpPage(key);
        case PageName::roles:
            return new RolesPage(key);
        case PageName::viewProfile:
            return new ViewProfile(state, key);
        case PageName::webview:
            return new WebViewPage(state, key);
    }
    // Reached only by a value that matches no case above; it also gives the function a return on
    // every path.
    return nullptr;
}

}  // namespace

// The detail may be null, since it is passed on untouched and not read here.
QWidget* PageName::child(const MyBuildContext& context, const RouterState& state, QWidget* detail) const {
    QWidget* content = pageContent(*this, context, state, detail);
    // Both conditions must hold: the page name must not opt out through noPopScope, and the
    // double-click exit must guard this state. The page name is asked first, so guards is not
    // called for a page that opts out. The guard is attached to the finished content under the
    // same key the page was given.
    if (!noPopScope() && DoubleClickExitBase::guards(state)) BackGuard::attach(content, state.pageKey);
    return content;
}
