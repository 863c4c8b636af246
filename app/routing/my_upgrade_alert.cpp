/*
 * Checks once for a newer release and either forces the update or offers it. A forced one raises
 * the flag the guards read and then navigates, so the guard chain does the redirecting; an
 * optional one starts a delayed dialog that checkUpdate does not wait for.
 */
#include "routing/my_upgrade_alert.h"

#include <stdexcept>

#include "engine/async/detach.h"
#include "extensions/my_duration.h"
#include "extensions/my_string.h"
#include "routing/page_name.h"
#include "routing/routing_service.h"

NewVersion& MyUpgradeAlert::newVersion() {
    static NewVersion service;
    return service;
}

QCoro::Task<> MyUpgradeAlert::checkUpdate() {
    try {
        auto checking = newVersion().getVersionStatus();
        const VersionStatus status = co_await std::move(checking);
        if (!status.canUpdate()) co_return;
        if (status.mustUpdate()) {
            // Must be set before the navigation below, since the guards read it while that runs.
            updateRequired_ = true;
            // The guard chain takes it from home to the forced-update page.
            PageName(PageName::home).goNamed();
            co_return;
        }
        // The status is passed by value, so the dialog's coroutine keeps its own copy after this
        // one has ended.
        engine::detach(_showUpdateDialog(status));
    } catch (...) {
        // No network, no settings: the program goes on as it is, unasked.
    }
}

QCoro::Task<std::optional<bool>> MyUpgradeAlert::_showUpdateDialog(VersionStatus status) {
    auto waiting = MyDuration::delay(dialogDelay_);
    co_await std::move(waiting);
    // Fetched after the delay, so the dialog goes on the page stack that exists then. The
    // exception below stays in the detached task and does not reach the catch in checkUpdate.
    const std::optional<MyBuildContext> context = RoutingService::currentContext();
    if (!context) throw std::runtime_error("No root page stack to show the update dialog on");
    auto showing = showUpdateDialogOn(*context, std::move(status));
    const std::optional<bool> answer = co_await std::move(showing);
    co_return answer;
}

QCoro::Task<std::optional<bool>> MyUpgradeAlert::showUpdateDialogOn(MyBuildContext context,
                                                                    VersionStatus status) {
    const QString title = MyString::tr(QStringLiteral("A new version of is available"),
                                       {{QStringLiteral("logo"), MyString::tr(QStringLiteral("logo"))}});
    auto showing = newVersion().showUpdateDialog(
        context, title, MyString::tr(QStringLiteral("Update App")), MyString::tr(QStringLiteral("Later")),
        MyString::tr(QStringLiteral("Update Now")), std::move(status));
    const std::optional<bool> answer = co_await std::move(showing);
    co_return answer;
}
