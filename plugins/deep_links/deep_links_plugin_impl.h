#pragma once

#include <QStringList>
#include <memory>

#include "engine/async/stream_controller.h"
#include "engine/plugins/deep_links_plugin.h"

namespace plugins {

class DeepLinksPluginImpl : public engine::DeepLinksPlugin {
public:
    explicit DeepLinksPluginImpl(std::optional<QString> initialLink);

    std::optional<QString> initialLink() const override { return initialLink_; }
    // Links handed over before anyone listened go to the first listener.
    engine::Stream<QString> links() const override;

    // A link that a second start of the program handed over to this one.
    void handOver(const QString& link);

private:
    struct Links {
        engine::StreamController<QString> controller;
        QStringList waiting;
    };
    std::optional<QString> initialLink_;
    std::shared_ptr<Links> links_ = std::make_shared<Links>();
};

}  // namespace plugins
