/*
 * Gathers the screens' entries into one ordered list and takes a rendered screen down again. The
 * list has one function call a line, each returning an entry whose factories make the widgets
 * later, on one shared fixture. Because the fixture is shared, what one screen writes or signs out
 * can reach the screens after it, so the order of the list matters. disposeScreen is the other
 * end: it unmounts the pages and then deletes the widget.
 */
#include "tests/screens/screen_catalog.h"

#include "mixin/page_state.h"

#include <QWidget>

#include "tests/screens/account_screens.h"
#include "tests/screens/address_picker_screen.h"
#include "tests/screens/auth_screens.h"
#include "tests/screens/avatars_screen.h"
#include "tests/screens/borders_screen.h"
#include "tests/screens/buttons_screen.h"
#include "tests/screens/client_picker_screen.h"
#include "tests/screens/client_rows_screen.h"
#include "tests/screens/client_tile_screen.h"
#include "tests/screens/clients_screen.h"
#include "tests/screens/controls_screen.h"
#include "tests/screens/documents_screen.h"
#include "tests/screens/drawer_screen.h"
#include "tests/screens/duration_picker_screen.h"
#include "tests/screens/edit_client_screen.h"
#include "tests/screens/edit_product_screen.h"
#include "tests/screens/edit_request_screen.h"
#include "tests/screens/feedback_screen.h"
#include "tests/screens/flavor_screens.h"
#include "tests/screens/home_screen.h"
#include "tests/screens/home_shell_screen.h"
#include "tests/screens/images_screen.h"
#include "tests/screens/invite_screen.h"
#include "tests/screens/map_screen.h"
#include "tests/screens/order_page_screen.h"
#include "tests/screens/order_steps_screen.h"
#include "tests/screens/orders_board_screen.h"
#include "tests/screens/orders_filter_screen.h"
#include "tests/screens/page_forms_screen.h"
#include "tests/screens/phone_screen.h"
#include "tests/screens/photos_screens.h"
#include "tests/screens/pick_store_screen.h"
#include "tests/screens/printing_settings_screen.h"
#include "tests/screens/product_picker_screen.h"
#include "tests/screens/product_tiles_screen.h"
#include "tests/screens/request_cards_screen.h"
#include "tests/screens/roles_screen.h"
#include "tests/screens/router_error_screen.h"
#include "tests/screens/scanner_screen.h"
#include "tests/screens/settings_screens.h"
#include "tests/screens/share_screen.h"
#include "tests/screens/statistics_screen.h"
#include "tests/screens/storage_screen.h"
#include "tests/screens/store_screens.h"
#include "tests/screens/title_bar_screen.h"
#include "tests/screens/toasts_screen.h"

// Each call runs the entry functions again and returns a new list. A position matters where a
// screen changes the fixture: the profile screen gives the owner an address, so an entry placed
// after it finds that address too. An entry that changes shared data therefore belongs near the
// end. orderStepsScreen stands here six times, once for each OrderStepsShot it is given.
QList<ScreenEntry> screenCatalog() {
    // One entry a line, in render order.
    // clang-format off
    return {
        controlsScreen(),
        routerErrorScreen(),
        pageFormsScreen(),
        buttonsScreen(),
        bordersScreen(),
        phoneScreen(),
        cachedImagesScreen(),
        imageCropperScreen(),
        imageViewerScreen(),
        avatarsScreen(),
        productTilesScreen(),
        clientRowsScreen(),
        requestCardsScreen(),
        clientTileScreen(),
        clientPickerScreen(),
        clientPickerSearchScreen(),
        ordersFilterScreen(),
        ordersBoardScreen(),
        durationPickerScreen(),
        productPickerScreen(),
        imagePickerScreen(),
        drawerScreen(),
        toastsScreen(),
        homeScreen(),
        homeCardsScreen(),
        homeShellScreen(),
        titleBarScreen(),
        printingSettingsScreen(),
        feedbackScreen(),
        shareDialogScreen(),
        certPreviewScreen(),
        certDocumentScreen(),
        invoicePreviewScreen(),
        invoiceDocumentScreen(),
        documentDialogScreen(),
        addressPickerScreen(),
        deliveryMapScreen(),
        mapViewScreen(),
        orderStepsScreen(OrderStepsShot::pending),
        orderStepsScreen(OrderStepsShot::preparing),
        orderStepsScreen(OrderStepsShot::delivering),
        orderStepsScreen(OrderStepsShot::done),
        orderStepsScreen(OrderStepsShot::refused),
        orderStepsScreen(OrderStepsShot::busy),
        statisticsScreen(),
        statisticsCardsScreen(),
        statisticsBannersScreen(),
        statisticsChartsScreen(),
        statisticsActivityScreen(),
        statisticsDateRangeScreen(),
        editClientScreen(),
        flavorEditorScreen(),
        flavorDialogScreen(),
        colorPickerScreen(),
        photosEditorScreen(),
        photoDialogScreen(),
        editProductScreen(),
        orderPageScreen(),
        editRequestScreen(),
        rolesScreen(),
        viewProfileScreen(),
        clientsScreen(),
        clientShareScreen(),
        storageScreen(),
        barcodeScannerScreen(),
        // Before the sign-in screen, which signs the owner out and in again after it.
        pickStoreScreen(),
        signInScreen(),
        signUpScreen(),
        forgotPasswordScreen(),
        resetPasswordScreen(),
        inviteSheetScreen(),
        settingsScreen(),
        changeLanguageScreen(),
        helpScreen(),
        aboutUsScreen(),
        mustUpdateScreen(),
        // Last: its complete state gives the owner's profile an address.
        profileScreen(),
        changePasswordScreen(),
        // After the others: its employee view signs the owner out for a while.
        storeScreen(),
    };
    // clang-format on
}

// Takes ownership of the screen, which must not be null and is gone on return. Unmounting comes
// before the delete, while the page is still whole: by the time QWidget's destructor runs, the
// page's own part is already destroyed. The screen needs this check of its own because
// findChildren looks only below it.
void disposeScreen(QWidget* screen) {
    // A frame (the home shell) goes with the pages it holds, as the router takes them off.
    if (auto* page = qobject_cast<PageState*>(screen)) page->unmount();
    // The search covers the whole tree, so a page nested in another page is unmounted too. The
    // list is taken once, before the first unmount, so an unmount must not delete another page
    // still in it.
    for (PageState* page : screen->findChildren<PageState*>()) page->unmount();
    // Deleted at once rather than with deleteLater, so the destroyed signal has been sent when
    // this returns. ScreenFixture::signOutUntilGone hangs the owner's next sign-in on that signal
    // of its holder.
    delete screen;
}
