/*
 * Describes each request status by one table row with its stored name, the request key of its date
 * and its icon. Those three lookups index the table by the enumeration value, while parsing walks
 * the status list and matches on names. The label and the formatted date build on the date key and
 * the date lookup.
 */
#include "models/request_status.h"

#include <array>

#include "extensions/my_date_time.h"
#include "extensions/my_string.h"
#include "models/product_request.h"

namespace {

struct Step {
    const char* name;
    const char* dateKey;
    const char* icon;
};

// Rows must follow the enumeration's order. The fixed size rejects an extra row, but a missing one
// would leave null pointers at the end.
constexpr std::array<Step, 5> kSteps{{
    {"pending", "createdAt", "✍️"},
    {"preparing", "acceptDate", "📝"},
    {"delivering", "acceptDate", "🚚"},
    {"done", "doneDate", "✅"},
    {"refused", "refusedDate", "❌"},
}};

}  // namespace

const QList<RequestStatus>& RequestStatus::values() {
    static const QList<RequestStatus> all{pending, preparing, delivering, done, refused};
    return all;
}

RequestStatus RequestStatus::fromString(const QString& text) {
    return fromStringOrNull(text).value_or(pending);
}

std::optional<RequestStatus> RequestStatus::fromStringOrNull(const QString& text) {
    const QString lower = text.toLower();
    // The name must contain the text, not the reverse: "deliver" finds delivering, "ing" finds
    // pending as the first of three, and an empty text also gives pending.
    for (const RequestStatus status : values())
        if (status.name().contains(lower)) return status;
    return std::nullopt;
}

QString RequestStatus::name() const {
    return QString::fromLatin1(kSteps[value_].name);
}

QString RequestStatus::dateKey() const {
    return QString::fromLatin1(kSteps[value_].dateKey);
}

QString RequestStatus::icon() const {
    // The icons are multi-byte UTF-8, which fromLatin1 would break into separate characters.
    return QString::fromUtf8(kSteps[value_].icon);
}

QString RequestStatus::tr(const Translator* translator) const {
    // The key translated is the date key, so preparing and delivering share one label.
    return MyString::tr(dateKey(), {}, translator);
}

std::optional<engine::DateTime> RequestStatus::date(const ProductRequest& request) const {
    // Without a default case, compilers can warn when a new status is not handled.
    switch (value_) {
        case pending:
            return request.createdAt;
        case preparing:
        case delivering:
            return request.acceptDate;
        case done:
            return request.doneDate;
        case refused:
            return request.refusedDate;
    }
    return std::nullopt;
}

std::optional<QString> RequestStatus::orderByValue(const ProductRequest& request) const {
    const std::optional<engine::DateTime> shown = date(request);
    if (!shown) return std::nullopt;
    return MyDateTime::formatDate(*shown);
}

QDebug operator<<(QDebug debug, RequestStatus status) {
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << "RequestStatus." << status.name();
    return debug;
}
