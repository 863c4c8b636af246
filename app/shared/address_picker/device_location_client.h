#pragma once

#include <qcoro/qcorotask.h>
#include <QGeoPositionInfoSource>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "engine/async/completer.h"
#include "models/location_data.h"

// The computer's own position, through Qt Positioning's default source (on
// Linux the desktop's location service). The questions follow what a phone's
// location client answers: is the service on, may the app read it, where is
// the computer. Qt 6.4 has no permission prompt: reading is allowed until the
// source refuses it, and asking again starts from a fresh source, since the
// desktop's location agent asks the user when a reading starts.
class DeviceLocationClient : public QObject {
    Q_OBJECT
public:
    enum class PermissionStatus { granted, grantedLimited, denied };

    // No source at all: the computer has no device-location client.
    class Unavailable : public std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    // The source says the service is off.
    class ServiceDisabled : public std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    // The source refused the reading.
    class PermissionDenied : public std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // How long one reading may take before it fails.
    static constexpr std::chrono::milliseconds kReadLimit{15000};

    explicit DeviceLocationClient(QObject* parent = nullptr);
    ~DeviceLocationClient() override;

    // On when the source knows a positioning method and has not been closed.
    // Throws Unavailable without a source.
    bool serviceEnabled();
    // Cannot switch the service on: looks again, on a fresh default source.
    bool requestService();
    // Denied once the source has refused a reading; granted otherwise.
    PermissionStatus hasPermission();
    // Looks again, on a fresh default source.
    PermissionStatus requestPermission();
    static bool granted(PermissionStatus status) {
        return status == PermissionStatus::granted || status == PermissionStatus::grantedLimited;
    }

    // One reading. Fails with Unavailable, ServiceDisabled, PermissionDenied,
    // or a runtime error whose text tells what went wrong.
    QCoro::Task<LocationData> getLocation();

    // The source in use, made from Qt's default on first use; null when this
    // computer has none.
    QGeoPositionInfoSource* source();
    // Uses the given source (taken over) instead of Qt's default; null means
    // no device-location client. Readings waiting on the old source fail.
    void setSource(QGeoPositionInfoSource* source);
    // Back to Qt's default source, made on next use.
    void useDefaultSource();

    static LocationData toLocationData(const QGeoPositionInfo& info);

private:
    void replaceSource(QGeoPositionInfoSource* source, bool isDefault);
    void refreshDefaultSource();
    void settle(const QGeoPositionInfo& info);
    void fail(QGeoPositionInfoSource::Error error);
    void failWaiting(std::exception_ptr error);

    QPointer<QGeoPositionInfoSource> source_;
    bool sourceChosen_ = false;
    bool defaultSource_ = true;
    bool reading_ = false;
    std::vector<engine::Completer<LocationData>> waiting_;
};
