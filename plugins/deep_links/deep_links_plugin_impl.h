#pragma once

#include "engine/async/stream_controller.h"
#include "engine/plugins/deep_links_plugin.h"

namespace plugins {

class DeepLinksPluginImpl : public engine::DeepLinksPlugin {
public:
    explicit DeepLinksPluginImpl(std::optional<QString> initialLink);

    std::optional<QString> initialLink() const override { return initialLink_; }
    engine::Stream<QString> links() const override { return links_.stream(); }

    // A link that a second start of the program handed over to this one.
    void handOver(const QString& link);

private:
    std::optional<QString> initialLink_;
    engine::StreamController<QString> links_;
};

}  // namespace plugins
