#include "plugins/deep_links/deep_links_plugin_impl.h"

namespace plugins {

DeepLinksPluginImpl::DeepLinksPluginImpl(std::optional<QString> initialLink)
    : initialLink_(std::move(initialLink)) {}

void DeepLinksPluginImpl::handOver(const QString& link) {
    links_.add(link);
}

}  // namespace plugins
