/*
 * Writes and reads the static plugin pointers as one Set, with no check on what they hold.
 */
#include "utils/platform_plugins.h"

// Overwrites every pointer, so a field left null clears that plugin; to change one, start from
// installed().
void PlatformPlugins::install(const Set& plugins) {
    deepLinks_ = plugins.deepLinks;
    backendCore_ = plugins.backendCore;
    cloudDatabase_ = plugins.cloudDatabase;
    connectivity_ = plugins.connectivity;
    signIn_ = plugins.signIn;
    windowManager_ = plugins.windowManager;
    fileStorage_ = plugins.fileStorage;
    fileSelector_ = plugins.fileSelector;
    tray_ = plugins.tray;
    printing_ = plugins.printing;
    urlLauncher_ = plugins.urlLauncher;
    share_ = plugins.share;
    screenInfo_ = plugins.screenInfo;
}

// The values are matched to the fields of Set by position and must keep its order.
PlatformPlugins::Set PlatformPlugins::installed() {
    return {deepLinks_,    backendCore_, cloudDatabase_, connectivity_, signIn_, windowManager_, fileStorage_,
            fileSelector_, tray_,        printing_,      urlLauncher_,  share_,  screenInfo_};
}
