#include "services/dynamic_link_service.h"

#include "engine/plugins/deep_links_plugin.h"
#include "services/update/new_version.h"
#include "utils/platform_plugins.h"

QCoro::Task<std::optional<QUrl>> DynamicLinkService::getInitialLink() {
    const auto* links = PlatformPlugins::deepLinks();
    if (!links) co_return std::nullopt;
    const std::optional<QString> link = links->initialLink();
    if (!link || link->isEmpty()) co_return std::nullopt;
    co_return QUrl(*link);
}

QCoro::Task<QUrl> DynamicLinkService::getReferrerLink() {
    const std::optional<QUrl> initial = co_await getInitialLink();
    if (initial) co_return *initial;
    const QUrl listing = co_await NewVersion::googlePlayStoreLink();
    co_return listing;
}
