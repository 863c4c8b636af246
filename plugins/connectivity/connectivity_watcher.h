#pragma once

#include <QNetworkInformation>
#include <QObject>

#include "engine/async/stream_controller.h"
#include "engine/plugins/connectivity_plugin.h"

namespace plugins {

// The connectivity state from the system's network information (the best
// backend Qt can load). With no backend, or while the system cannot tell,
// the state reads connected: waiting for a report that never comes would
// hold requests for good, and a request on a dead network fails on its own.
// The backend is loaded by the first question (state or changes), on the
// interface thread: loading its plugin and the libraries that plugin links
// is no part of the program's start.
class ConnectivityWatcher : public engine::ConnectivityPlugin {
public:
    ConnectivityWatcher();
    ~ConnectivityWatcher() override;

    engine::ConnectivityState state() const override {
        // Never made const: only the question is.
        const_cast<ConnectivityWatcher*>(this)->watch();
        return state_;
    }
    engine::Stream<engine::ConnectivityState> stateChanges() override {
        watch();
        return changes_.stream();
    }

    // Only a network known to be down is none; a local or site network is a connection.
    static engine::ConnectivityState stateOf(QNetworkInformation::Reachability reachability);

private:
    void watch();
    void update(QNetworkInformation::Reachability reachability);

    bool watched_ = false;
    engine::ConnectivityState state_ = engine::ConnectivityState::Connected;
    engine::StreamController<engine::ConnectivityState> changes_;
    QMetaObject::Connection watching_;
};

}  // namespace plugins
