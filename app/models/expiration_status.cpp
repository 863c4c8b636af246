/*
 * Sorts an expiry date into one of five stages by the time left and gives each stage its name,
 * colour, icon and tooltip. status() picks the stage, and the display methods look it up in one
 * constant table by its enum value. The remaining-time text is worked out from the two dates
 * alone, without the stages.
 */
#include "models/expiration_status.h"

#include <array>
#include <chrono>

#include "extensions/my_duration.h"
#include "extensions/my_string.h"

using engine::DateTime;
using namespace std::chrono_literals;

namespace {

struct Stage {
    const char* name;
    QRgb color;  // the Material palette's shade 500
    const char* icon;
    const char* toolTip;
};

// Indexed by ExpirationStatus::Value, so the rows must stand in the order of the enum; a row moved
// on its own would give a stage another's name and colour.
constexpr std::array<Stage, 5> kStages{{
    {"stable", 0xFF4CAF50, "👑", "it will expire after more than 30 days"},
    {"upcoming", 0xFF2196F3, "⌛", "it will expire after 30 days"},
    {"warning", 0xFFFFC107, "⚠️", "it will expire after 14 days"},
    {"critical", 0xFFFF9800, "🚨", "it will expire after 7 days"},
    {"expired", 0xFFF44336, "☠️", "It has expired"},
}};

constexpr std::chrono::seconds kDay = 24h;

}  // namespace

const QList<ExpirationStatus>& ExpirationStatus::values() {
    static const QList<ExpirationStatus> all{stable, upcoming, warning, critical, expired};
    return all;
}

ExpirationStatus ExpirationStatus::status(const DateTime& expiryDate, std::optional<DateTime> reference) {
    // The clock is read once, so that all the thresholds below are tested against the same
    // instant.
    const DateTime now = reference.value_or(DateTime::now());
    const auto isAfterExpiry = [&](std::chrono::seconds ahead) { return now.add(ahead).isAfter(expiryDate); };
    if (now.isAfter(expiryDate) || isAfterExpiry(3 * kDay)) return expired;
    // The spans must grow from test to test, because a date within 7 days is also within 14 and
    // 30. With 10 days left this test fails and the next gives warning; with 20 left the result is
    // upcoming.
    if (isAfterExpiry(7 * kDay)) return critical;
    if (isAfterExpiry(14 * kDay)) return warning;
    if (isAfterExpiry(30 * kDay)) return upcoming;
    return stable;
}

QString ExpirationStatus::formatedRemainingDays(const DateTime& expiryDate,
                                                std::optional<DateTime> reference) {
    const DateTime now = reference.value_or(DateTime::now());
    // A past date returns here, so the difference taken below is not negative.
    if (now.isAfter(expiryDate)) return MyString::tr("It has expired") + QStringLiteral(" ☠️");
    const auto remaining =
        std::chrono::microseconds(expiryDate.microsecondsSinceEpoch() - now.microsecondsSinceEpoch());
    MyHumanizeOptions options;
    options.units = MyDuration::unitsByNUnits(remaining, 2);
    options.spacer = " ";
    options.delimiter = ", ";
    return MyDuration::format(remaining, std::nullopt, std::nullopt, options) + ' ' +
           MyString::tr("left until expiration");
}

std::optional<ExpirationStatus> ExpirationStatus::next() const {
    // Adding one gives the next stage because the enum values run from 0 to 4; going on from
    // expired would index past the table.
    if (value_ == expired) return std::nullopt;
    return ExpirationStatus(static_cast<Value>(value_ + 1));
}

QString ExpirationStatus::name() const {
    return QString::fromLatin1(kStages[value_].name);
}

QColor ExpirationStatus::color() const {
    return QColor::fromRgba(kStages[value_].color);
}

QString ExpirationStatus::icon() const {
    return QString::fromUtf8(kStages[value_].icon);
}

QString ExpirationStatus::tr(const Translator* translator) const {
    return MyString::tr(name(), {}, translator);
}

QString ExpirationStatus::toolTip() const {
    return MyString::tr(QString::fromUtf8(kStages[value_].toolTip));
}

QDebug operator<<(QDebug debug, ExpirationStatus status) {
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << "ExpirationStatus." << status.name();
    return debug;
}
