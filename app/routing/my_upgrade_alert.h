#pragma once

#include <qcoro/qcorotask.h>
#include <chrono>
#include <optional>

#include "mixin/my_build_context.h"
#include "services/update/new_version.h"
#include "services/update/version_status.h"

// The version check at start-up: a release behind in its major or minor
// number holds the program on the forced-update page for the rest of the
// run; a release behind only in patch or build is offered in a dialog.
class MyUpgradeAlert {
public:
    // Raised once a check found this release behind in major or minor; the
    // router's first guard reads it. Never lowered while the program runs.
    static bool updateRequired() { return updateRequired_; }

    // The one version service, made at first use.
    static NewVersion& newVersion();

    // Never fails: a status that cannot be read ends the check unseen. The
    // dialog it may start runs on without it.
    static QCoro::Task<> checkUpdate();

    // How long after the check the dialog comes: 3 s (tests shorten it).
    static void setDialogDelay(std::chrono::milliseconds delay) { dialogDelay_ = delay; }

    // The dialog offering the status's release, in the interface language, on
    // the context's window; its answer as NewVersion::showUpdateDialog gives it.
    static QCoro::Task<std::optional<bool>> showUpdateDialogOn(MyBuildContext context, VersionStatus status);

private:
    // After the delay, on the root page stack, which must exist by then.
    static QCoro::Task<std::optional<bool>> _showUpdateDialog(VersionStatus status);

    static inline bool updateRequired_ = false;
    static inline std::chrono::milliseconds dialogDelay_ = std::chrono::seconds(3);
};
