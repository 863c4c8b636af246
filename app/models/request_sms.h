#pragma once

#include <QMap>
#include <QVariantMap>
#include <optional>
#include <utility>

#include "engine/date_time.h"
#include "models/expiration_status.h"
#include "models/json_map.h"
#include "models/sim_provider.h"

// The reminders sent for a request. Its keys sit at the top level of the
// request document, beside the request's own keys.
struct RequestSMS {
    // One entry per reminder, keyed by the time it was sent.
    QMap<engine::DateTime, SIMProvider> sms{};
    // Whether the reminder of each reminded stage went out.
    QMap<ExpirationStatus::Value, bool> sentByStage{{ExpirationStatus::expired, false},
                                                    {ExpirationStatus::critical, false},
                                                    {ExpirationStatus::warning, false}};

    // The stages that are reminded, in the order they are written.
    static const QList<ExpirationStatus>& remindedStages();

    // Reads the request document; throws FormatError when "sms" is not a map
    // of texts.
    static RequestSMS fromMap(const QVariantMap& document);
    JsonMap json() const;

    qlonglong smsSent() const { return sms.size(); }
    std::optional<std::pair<engine::DateTime, SIMProvider>> last() const;

    bool operator==(const RequestSMS& other) const;
};
