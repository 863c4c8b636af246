/*
 * Converts the reminder record of a request between its document form and typed maps. Reading
 * takes a map of date texts to channel names plus one flag per reminded stage; writing produces
 * the same keys and adds a count. Both directions walk the same stage list, which keeps the flags
 * read and written in step.
 */
#include "models/request_sms.h"

#include "extensions/my_date_time.h"
#include "models/json_reader.h"

using engine::DateTime;

namespace {

// Local time as ISO-8601 without a zone mark, with milliseconds, and the
// microseconds too when there are any.
QString isoText(const DateTime& date) {
    const DateTime local = date.toLocal();
    QString text = local.toQDateTime().toString("yyyy-MM-ddTHH:mm:ss.zzz");
    // QDateTime stops at milliseconds, so the remaining digits are appended by hand, padded to
    // keep their place: a remainder of 45 becomes 045.
    if (const int micros = local.microsecond() % 1000) text += QString::number(micros).rightJustified(3, '0');
    return text;
}

}  // namespace

const QList<ExpirationStatus>& RequestSMS::remindedStages() {
    static const QList<ExpirationStatus> stages{ExpirationStatus::expired, ExpirationStatus::critical,
                                                ExpirationStatus::warning};
    return stages;
}

RequestSMS RequestSMS::fromMap(const QVariantMap& document) {
    RequestSMS record;
    if (!json::isAbsent(document, "sms")) {
        const QVariantMap sent = json::asMap(document.value("sms"), "sms");
        for (auto entry = sent.cbegin(); entry != sent.cend(); ++entry) {
            if (entry->typeId() != QMetaType::QString) throw FormatError("\"sms\" must map dates to texts");
            // An unknown channel text does not fail the read; SIMProvider::fromString turns it
            // into mobilis.
            record.sms.insert(*MyDateTime::toDate(entry.key()), SIMProvider::fromString(entry->toString()));
        }
    }
    for (const ExpirationStatus stage : remindedStages()) {
        const QVariant flag = document.value(stage.name());
        // A missing flag, or one that is not a boolean, counts as not sent.
        record.sentByStage[stage] = flag.typeId() == QMetaType::Bool && flag.toBool();
    }
    return record;
}

JsonMap RequestSMS::json() const {
    QVariantMap sent;
    for (auto entry = sms.cbegin(); entry != sms.cend(); ++entry)
        sent.insert(isoText(entry.key()), entry->name());
    JsonMap map{{"sms", sent}};
    for (const ExpirationStatus stage : remindedStages()) map.insert(stage.name(), sentByStage.value(stage));
    // Derived from the map at each write; fromMap does not read it back.
    map.insert("smsSent", smsSent());
    return map;
}

std::optional<std::pair<DateTime, SIMProvider>> RequestSMS::last() const {
    if (sms.isEmpty()) return std::nullopt;
    // QMap keeps its keys sorted, so the last entry is the latest reminder whatever the order of
    // insertion.
    return std::pair(sms.lastKey(), sms.last());
}

bool RequestSMS::operator==(const RequestSMS& other) const {
    return sms == other.sms && sentByStage == other.sentByStage;
}
