#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Every icon the app draws, as a glyph of the Material Icons font it ships
// (AppFonts): the name in code, the glyph's name in the font, its code point.
// clang-format off
#define TAVOK_APP_ICONS(X) \
    /* The app bar, the drawer and the window's own title bar */ \
    X(navigateBefore, "navigate_before", 0xe408) \
    X(sort, "sort", 0xe164) \
    X(menu, "menu", 0xe5d2) \
    X(minimize, "minimize", 0xe931) \
    X(filterNone, "filter_none", 0xe3e0) \
    X(cropSquare, "crop_square", 0xe3c6) \
    X(close, "close", 0xe5cd) \
    /* Stages, toasts and messages */ \
    X(warning, "warning", 0xe002) \
    X(warningAmber, "warning_amber", 0xf083) \
    X(checkCircle, "check_circle", 0xe86c) \
    X(info, "info", 0xe88e) \
    X(infoOutline, "info_outline", 0xe88f) \
    X(error, "error", 0xe000) \
    X(errorOutline, "error_outline", 0xe001) \
    X(helpOutline, "help_outline", 0xe8fd) \
    X(priorityHigh, "priority_high", 0xe645) \
    /* Pages */ \
    X(home, "home", 0xe88a) \
    X(person, "person", 0xe7fd) \
    X(accountCircle, "account_circle", 0xe853) \
    X(touchApp, "touch_app", 0xe913) \
    X(storefront, "storefront", 0xea12) \
    X(store, "store", 0xe8d1) \
    X(login, "login", 0xea77) \
    X(logout, "logout", 0xe9ba) \
    X(lockReset, "lock_reset", 0xeade) \
    X(password, "password", 0xf042) \
    X(language, "language", 0xe894) \
    X(translate, "translate", 0xe8e2) \
    X(inventory2, "inventory_2", 0xe1a1) \
    X(inventory, "inventory", 0xe179) \
    X(receiptLong, "receipt_long", 0xef6e) \
    X(receipt, "receipt", 0xe8b0) \
    X(assignment, "assignment", 0xe85d) \
    X(editNote, "edit_note", 0xe745) \
    X(postAdd, "post_add", 0xea20) \
    X(qrCodeScanner, "qr_code_scanner", 0xf206) \
    X(qrCode, "qr_code", 0xef6b) \
    X(place, "place", 0xe55f) \
    X(locationOn, "location_on", 0xe0c8) \
    X(myLocation, "my_location", 0xe55c) \
    X(localShipping, "local_shipping", 0xe558) \
    X(imageSearch, "image_search", 0xe43f) \
    X(people, "people", 0xe7fb) \
    X(groups, "groups", 0xf233) \
    X(personAdd, "person_add", 0xe7fe) \
    X(groupAdd, "group_add", 0xe7f0) \
    X(settings, "settings", 0xe8b8) \
    X(print, "print", 0xe8ad) \
    X(workspacePremium, "workspace_premium", 0xe7af) \
    X(barChart, "bar_chart", 0xe26b) \
    X(insights, "insights", 0xf092) \
    X(systemUpdate, "system_update", 0xe62a) \
    X(help, "help", 0xe887) \
    X(adminPanelSettings, "admin_panel_settings", 0xef3d) \
    X(publicGlobe, "public", 0xe80b) \
    X(abc, "abc", 0xeb94) \
    /* Actions and fields */ \
    X(add, "add", 0xe145) \
    X(remove, "remove", 0xe15b) \
    X(deleteBin, "delete", 0xe872) \
    X(edit, "edit", 0xe3c9) \
    X(save, "save", 0xe161) \
    X(cancel, "cancel", 0xe5c9) \
    X(highlightOff, "highlight_off", 0xe888) \
    X(check, "check", 0xe5ca) \
    X(share, "share", 0xe80d) \
    X(replay, "replay", 0xe042) \
    X(replayCircleFilled, "replay_circle_filled", 0xe9d8) \
    X(refresh, "refresh", 0xe5d5) \
    X(search, "search", 0xe8b6) \
    X(searchOff, "search_off", 0xea76) \
    X(personOff, "person_off", 0xe510) \
    X(inbox, "inbox", 0xe156) \
    X(timer, "timer", 0xe425) \
    X(filterList, "filter_list", 0xe152) \
    X(addAPhoto, "add_a_photo", 0xe439) \
    X(photo, "photo", 0xe410) \
    X(image, "image", 0xe3f4) \
    X(imageNotSupported, "image_not_supported", 0xf116) \
    X(brokenImage, "broken_image", 0xe3ad) \
    X(cloudOff, "cloud_off", 0xe2c1) \
    X(rotateRight, "rotate_right", 0xe41a) \
    X(flip, "flip", 0xe3e8) \
    X(zoomIn, "zoom_in", 0xe8ff) \
    X(brush, "brush", 0xe3ae) \
    X(undo, "undo", 0xe166) \
    X(phone, "phone", 0xe0cd) \
    X(notificationsActive, "notifications_active", 0xe7f7) \
    X(contentCopy, "content_copy", 0xe14d) \
    X(mail, "mail", 0xe158) \
    X(lock, "lock", 0xe897) \
    X(key, "key", 0xe73c) \
    X(visibility, "visibility", 0xe8f4) \
    X(visibilityOff, "visibility_off", 0xe8f5) \
    X(darkMode, "dark_mode", 0xe51c) \
    X(lightMode, "light_mode", 0xe518) \
    X(powerSettingsNew, "power_settings_new", 0xe8ac) \
    X(powerOff, "power_off", 0xe646) \
    X(swapHoriz, "swap_horiz", 0xe8d4) \
    X(upload, "upload", 0xf09b) \
    X(download, "download", 0xf090) \
    X(verifiedUser, "verified_user", 0xe8e8) \
    X(star, "star", 0xe838) \
    /* Help and support */ \
    X(bugReport, "bug_report", 0xe868) \
    X(menuBook, "menu_book", 0xea19) \
    X(gavel, "gavel", 0xe90e) \
    X(privacyTip, "privacy_tip", 0xf0dc) \
    X(supportAgent, "support_agent", 0xf0e2) \
    X(bolt, "bolt", 0xea0b) \
    X(flashOn, "flash_on", 0xe3e7) \
    X(flashOff, "flash_off", 0xe3e6) \
    X(cameraswitch, "cameraswitch", 0xefeb) \
    X(arrowForward, "arrow_forward", 0xe5c8) \
    X(arrowBack, "arrow_back", 0xe5c4) \
    X(arrowForwardIos, "arrow_forward_ios", 0xe5e1) \
    X(chevronRight, "chevron_right", 0xe5cc) \
    X(arrowDropDown, "arrow_drop_down", 0xe5c5) \
    X(calendarToday, "calendar_today", 0xe935) \
    X(link, "link", 0xe157) \
    X(linkOff, "link_off", 0xe16f) \
    X(description, "description", 0xe873) \
    X(autorenew, "autorenew", 0xe863) \
    /* Staff and profiles */ \
    X(badge, "badge", 0xea67) \
    X(manageAccounts, "manage_accounts", 0xf02e) \
    X(shield, "shield", 0xe9e0) \
    X(work, "work", 0xe8f9) \
    X(cake, "cake", 0xe7e9) \
    X(personRemove, "person_remove", 0xef66) \
    /* Statistics */ \
    X(attachMoney, "attach_money", 0xe227) \
    X(accountBalanceWallet, "account_balance_wallet", 0xe850) \
    X(shoppingBag, "shopping_bag", 0xf1cc) \
    X(pendingActions, "pending_actions", 0xf1bb) \
    X(trendingUp, "trending_up", 0xe8e5) \
    X(trendingDown, "trending_down", 0xe8e3) \
    /* Printing */ \
    X(calendarViewDay, "calendar_view_day", 0xe936) \
    X(verticalSplit, "vertical_split", 0xe949) \
    X(splitscreen, "splitscreen", 0xf06d) \
    X(filter8, "filter_8", 0xe3d8) \
    X(cropLandscape, "crop_landscape", 0xe3c3) \
    X(borderAll, "border_all", 0xe228) \
    X(calendarViewMonth, "calendar_view_month", 0xefe7) \
    X(autoAwesomeMosaic, "auto_awesome_mosaic", 0xe660) \
    X(pictureAsPdf, "picture_as_pdf", 0xe415)

// clang-format on

class AppIcons {
public:
    enum class Name {
#define TAVOK_APP_ICON_NAME(name, glyphName, codePoint) name,
        TAVOK_APP_ICONS(TAVOK_APP_ICON_NAME)
#undef TAVOK_APP_ICON_NAME
    };

    // The icons by their role where the font's names say little.
    static constexpr Name back = Name::navigateBefore;
    static constexpr Name drawer = Name::sort;
    static constexpr Name windowMinimize = Name::minimize;
    static constexpr Name windowRestore = Name::filterNone;
    static constexpr Name windowMaximize = Name::cropSquare;
    static constexpr Name windowClose = Name::close;
    // A page without an icon of its own.
    static constexpr Name defaultPage = Name::abc;
    // The list pages' "add" buttons; the editors they open show the same glyph.
    static constexpr Name addProduct = Name::inventory;
    static constexpr Name addClient = Name::personAdd;
    static constexpr Name addRequest = Name::postAdd;

    struct Glyph {
        Name name;
        const char* glyphName;
        char16_t codePoint;
    };
    // Every icon, in the order of the list above.
    static const QList<Glyph>& all();

    static char16_t codePoint(Name name);
    // The glyph as text, for widgets that draw it in font().
    static QString text(Name name) {
        return QString(QChar(codePoint(name)));
    }
    // The icon face at a pixel size, never mixed with another face.
    static QFont font(int pixelSize);

    // The glyph in a colour, centred in a square of `size` logical pixels;
    // drawn once per name, colour, size and pixel ratio, then cached.
    static QPixmap pixmap(Name name, const QColor& color, int size, qreal devicePixelRatio = 1.0);
    // The same for ordinary and double-density screens.
    static QIcon icon(Name name, const QColor& color, int size);
};
