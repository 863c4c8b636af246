/*
 * Reduces Qt's reachability to two states and passes on only real changes. The first question runs
 * watch(), which loads a backend, takes its present state and connects update() to later reports.
 */
#include "plugins/connectivity/connectivity_watcher.h"

#include <utility>

namespace plugins {
namespace {

// The platform's own backend first, then any that can tell reachability.
QNetworkInformation* loadBestBackend() {
    if (QNetworkInformation::instance()) return QNetworkInformation::instance();
    if (QNetworkInformation::loadDefaultBackend() ||
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return QNetworkInformation::instance();
    return nullptr;
}

}  // namespace

ConnectivityWatcher::ConnectivityWatcher() = default;

void ConnectivityWatcher::watch() {
    // Set before the load, so a failed load is not tried again and the state keeps its initial
    // value.
    if (std::exchange(watched_, true)) return;
    QNetworkInformation* information = loadBestBackend();
    if (!information) return;
    state_ = stateOf(information->reachability());
    watching_ =
        QObject::connect(information, &QNetworkInformation::reachabilityChanged, information,
                         [this](QNetworkInformation::Reachability reachability) { update(reachability); });
}

ConnectivityWatcher::~ConnectivityWatcher() {
    // The connection's context is the information object, not this watcher, so it would not end by
    // itself and its lambda would call a destroyed object.
    QObject::disconnect(watching_);
}

engine::ConnectivityState ConnectivityWatcher::stateOf(QNetworkInformation::Reachability reachability) {
    return reachability == QNetworkInformation::Reachability::Disconnected
               ? engine::ConnectivityState::None
               : engine::ConnectivityState::Connected;
}

void ConnectivityWatcher::update(QNetworkInformation::Reachability reachability) {
    const engine::ConnectivityState next = stateOf(reachability);
    // A step from Local to Online maps to Connected both times and sends nothing.
    if (next == state_) return;
    state_ = next;
    changes_.add(next);
}

}  // namespace plugins
