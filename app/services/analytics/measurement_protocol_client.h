#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QUrl>
#include <QVariantMap>

// A measurement-protocol client of the analytics service: events of an
// anonymous user (a random id kept in the local settings under "userId"),
// grouped in one session per run (its start time, ISO 8601 in UTC).
class MeasurementProtocolClient {
public:
    static constexpr const char* kUserIdKey = "userId";

    MeasurementProtocolClient(QUrl collectUrl, QString measurementId, QString apiSecret);

    // Reads the user id, or makes and stores one on the first run, and opens
    // this run's session. Throws engine::SettingsError when the settings fail.
    void start();
    bool isStarted() const { return !userId_.isEmpty(); }
    QString userId() const { return userId_; }
    QString sessionId() const { return sessionId_; }

    // Fails with a WebServiceError when the service cannot be reached or refuses.
    QCoro::Task<> sendEvent(QString name, QVariantMap params = {}) const;
    // The screen-view event the router's observer reports.
    QCoro::Task<> screenView(QString screenName) const;

private:
    QUrl collectUrl_;
    QString measurementId_;
    QString apiSecret_;
    QString userId_;
    QString sessionId_;
};
