#pragma once

#include <QString>
#include <any>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/async/stream.h"
#include "engine/async/subscription.h"
#include "mixin/page_lifecycle_log.h"

// Follows a few named live values and keeps the latest of each.
template <class Base>
class StreamsMixin : public Base {
public:
    using Base::Base;
    using NamedStreams = std::vector<std::pair<QString, engine::Stream<std::any>>>;

    // The latest value of the named stream, or none until it has delivered.
    template <class T>
    std::optional<T> value(const QString& name) const {
        const auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        if (const T* stored = std::any_cast<T>(&found->second)) return *stored;
        return std::nullopt;
    }

    void listen2Streams() {
        for (const auto& [name, stream] : streams())
            subscriptions.push_back(
                stream.listen([this, name = name](const std::any& next) { onChnage(name, next); }));
    }

    void cleanStreams() {
        subscriptions.clear();
        values.clear();
    }

protected:
    // The page's live values, in the order they are listened to.
    virtual NamedStreams streams() = 0;

    virtual void onChnage(const QString& name, const std::any& next) {
        this->setState([this, &name, &next] { values[name] = next; });
    }

    void initState() override {
        qCDebug(pageLifecycleLog) << "named streams";
        listen2Streams();
        Base::initState();
    }

    void dispose() override {
        cleanStreams();
        qCDebug(pageLifecycleLog) << "named streams cancelled";
        Base::dispose();
    }

    std::map<QString, std::any> values;
    std::vector<engine::Subscription> subscriptions;
};
