/*
 * Turns the signals of a Qt position source into answers that coroutines can await. getLocation()
 * queues a waiter and starts a reading unless one is running; settle() or fail() then ends the
 * reading and answers the whole queue at once. The service and permission questions start no
 * reading and look only at what the source reports about itself. replaceSource() is the one place
 * where the source changes, and it fails the waiters of the old one, so reading_ always refers to
 * the current source.
 */
#include "shared/address_picker/device_location_client.h"

#include <QDateTime>

#include "extensions/my_string.h"

namespace {

QString unavailableText() {
    return MyString::tr("Device location is not available on this computer");
}

// Gives each kind of failure its own exception type or text, so callers can tell a refusal from a
// service that is off. The last two cases share the general message after the switch.
std::exception_ptr readingError(QGeoPositionInfoSource::Error error) {
    switch (error) {
        case QGeoPositionInfoSource::AccessError:
            return std::make_exception_ptr(DeviceLocationClient::PermissionDenied(
                MyString::tr("You have to grant GPS permission").toStdString()));
        case QGeoPositionInfoSource::ClosedError:
            return std::make_exception_ptr(DeviceLocationClient::ServiceDisabled(
                MyString::tr("You have to enable location service").toStdString()));
        case QGeoPositionInfoSource::UpdateTimeoutError:
            return std::make_exception_ptr(
                std::runtime_error(MyString::tr("The device location did not answer in time").toStdString()));
        case QGeoPositionInfoSource::UnknownSourceError:
        case QGeoPositionInfoSource::NoError:
            break;
    }
    return std::make_exception_ptr(
        std::runtime_error(MyString::tr("The device location failed").toStdString()));
}

}  // namespace

DeviceLocationClient::DeviceLocationClient(QObject* parent) : QObject(parent) {}

DeviceLocationClient::~DeviceLocationClient() {
    // Without this, coroutines still waiting for a position would never get an answer.
    failWaiting(std::make_exception_ptr(Unavailable(unavailableText().toStdString())));
}

QGeoPositionInfoSource* DeviceLocationClient::source() {
    // The flag, not the pointer, tells whether a source was chosen: after setSource(nullptr) the
    // pointer is null on purpose, and no default source may take its place.
    if (!sourceChosen_) replaceSource(QGeoPositionInfoSource::createDefaultSource(nullptr), true);
    return source_;
}

void DeviceLocationClient::setSource(QGeoPositionInfoSource* source) {
    replaceSource(source, false);
}

void DeviceLocationClient::useDefaultSource() {
    replaceSource(nullptr, true);
    // replaceSource() has just set the flag, so it is reset afterwards; the next source() call
    // then makes the default one.
    sourceChosen_ = false;
}

void DeviceLocationClient::replaceSource(QGeoPositionInfoSource* source, bool isDefault) {
    if (source_) {
        // deleteLater() leaves the old source alive until the event loop runs. Cutting its signals
        // first keeps a late position or error from ending a reading of the new source.
        disconnect(source_, nullptr, this, nullptr);
        source_->deleteLater();
    }
    // A reading of the old source never comes now.
    if (reading_) failWaiting(readingError(QGeoPositionInfoSource::UnknownSourceError));
    reading_ = false;
    sourceChosen_ = true;
    defaultSource_ = isDefault;
    source_ = source;
    if (!source) return;
    // The client now owns the source and deletes it along with itself.
    source->setParent(this);
    connect(source, &QGeoPositionInfoSource::positionUpdated, this, &DeviceLocationClient::settle);
    connect(source, &QGeoPositionInfoSource::errorOccurred, this, &DeviceLocationClient::fail);
}

void DeviceLocationClient::refreshDefaultSource() {
    // A source given through setSource() is kept, and a running reading is not cut off. In both
    // cases the question is answered from the present source.
    if (defaultSource_ && !reading_)
        replaceSource(QGeoPositionInfoSource::createDefaultSource(nullptr), true);
}

bool DeviceLocationClient::serviceEnabled() {
    QGeoPositionInfoSource* source = this->source();
    if (!source) throw Unavailable(unavailableText().toStdString());
    return source->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods &&
           source->error() != QGeoPositionInfoSource::ClosedError;
}

bool DeviceLocationClient::requestService() {
    refreshDefaultSource();
    return serviceEnabled();
}

DeviceLocationClient::PermissionStatus DeviceLocationClient::hasPermission() {
    QGeoPositionInfoSource* source = this->source();
    if (!source) throw Unavailable(unavailableText().toStdString());
    // There is no state of its own here: the answer follows the source's last error, which is why
    // requestPermission() tries a fresh source first.
    return source->error() == QGeoPositionInfoSource::AccessError ? PermissionStatus::denied
                                                                  : PermissionStatus::granted;
}

DeviceLocationClient::PermissionStatus DeviceLocationClient::requestPermission() {
    refreshDefaultSource();
    return hasPermission();
}

QCoro::Task<LocationData> DeviceLocationClient::getLocation() {
    QGeoPositionInfoSource* source = this->source();
    // Thrown inside the coroutine, so the caller meets it when awaiting the task, whereas
    // serviceEnabled() and hasPermission() throw from the call itself.
    if (!source) throw Unavailable(unavailableText().toStdString());
    engine::Completer<LocationData> answer;
    waiting_.push_back(answer);
    // One reading answers everyone who asked while it ran.
    if (!reading_) {
        // The waiter is queued and the flag set before the request, because a source may report an
        // error from within requestUpdate(), and fail() ignores errors while the flag is off.
        reading_ = true;
        source->requestUpdate(static_cast<int>(kReadLimit.count()));
    }
    auto reading = answer.future();
    // The coroutine touches no member after this point, so it can still finish when the destructor
    // is what answers it.
    LocationData location = co_await std::move(reading);
    co_return location;
}

void DeviceLocationClient::settle(const QGeoPositionInfo& info) {
    // An invalid position does not end the reading: the waiters stay queued until a valid one, an
    // error or the time limit.
    if (!reading_ || !info.isValid()) return;
    // Cleared before the waiters are answered, so one that asks again at once starts a new
    // reading.
    reading_ = false;
    const LocationData location = toLocationData(info);
    for (auto& waiter : std::exchange(waiting_, {})) waiter.complete(location);
}

void DeviceLocationClient::fail(QGeoPositionInfoSource::Error error) {
    // The source may tell of an error while nobody reads (a service that went
    // away): the questions above read it from the source when asked.
    if (!reading_ || error == QGeoPositionInfoSource::NoError) return;
    reading_ = false;
    failWaiting(readingError(error));
}

void DeviceLocationClient::failWaiting(std::exception_ptr error) {
    // The queue is emptied before the loop, so a waiter that asks again while being answered joins
    // a new queue and does not change the one being walked. The flag reading_ is left to the
    // callers.
    for (auto& waiter : std::exchange(waiting_, {})) waiter.completeError(error);
}

LocationData DeviceLocationClient::toLocationData(const QGeoPositionInfo& info) {
    // An attribute the source did not supply becomes an empty optional, which keeps an unknown
    // speed apart from a speed of zero.
    const auto attribute = [&info](QGeoPositionInfo::Attribute which) -> std::optional<double> {
        if (!info.hasAttribute(which)) return std::nullopt;
        return info.attribute(which);
    };
    const QGeoCoordinate point = info.coordinate();
    LocationData location;
    location.latitude = point.latitude();
    location.longitude = point.longitude();
    if (point.type() == QGeoCoordinate::Coordinate3D) location.altitude = point.altitude();
    location.accuracy = attribute(QGeoPositionInfo::HorizontalAccuracy);
    location.speed = attribute(QGeoPositionInfo::GroundSpeed);
    location.heading = attribute(QGeoPositionInfo::Direction);
    // Milliseconds since the epoch; a double holds present-day values exactly.
    if (info.timestamp().isValid()) location.time = static_cast<double>(info.timestamp().toMSecsSinceEpoch());
    return location;
}
