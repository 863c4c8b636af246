/*
 * Queues links in handOver while the controller has no listener, and passes later ones straight
 * on.
 */
#include "plugins/deep_links/deep_links_plugin_impl.h"

namespace plugins {

DeepLinksPluginImpl::DeepLinksPluginImpl(std::optional<QString> initialLink)
    : initialLink_(std::move(initialLink)) {}

engine::Stream<QString> DeepLinksPluginImpl::links() const {
    return engine::Stream<QString>([links = links_](const engine::SinkPtr<QString>& sink) {
        auto inner = links->controller.stream().subscribe(
            {[sink](const QString& link) { sink->data(link); },
             [sink](const std::exception_ptr& error) { sink->error(error); }, [sink] { sink->done(); }});
        sink->onEnd([inner] { inner->end(); });
        // Runs after the subscription, or the controller would have nobody to tell; the exchange
        // empties the queue first, so a second listener does not get the same links.
        for (const QString& link : std::exchange(links->waiting, {})) links->controller.add(link);
    });
}

void DeepLinksPluginImpl::handOver(const QString& link) {
    if (links_->controller.listenerCount() == 0)
        links_->waiting << link;
    else
        links_->controller.add(link);
}

}  // namespace plugins
