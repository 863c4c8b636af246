/*
 * Reduces the many QVariant types to the few that documents hold. normalizeValue picks by type id,
 * widens numbers, turns string lists into variant lists and throws for the rest. It works on one
 * level: lists and maps come back unchanged, with their elements not looked at.
 */
#include "engine/database/values.h"

#include <QStringList>
#include <limits>

#include "engine/database/database_error.h"
#include "engine/values/geo_point.h"
#include "engine/values/timestamp.h"

namespace engine::db {
namespace {

[[noreturn]] void unsupported(const QVariant& value, const QString& fieldPath) {
    throw DatabaseError(ErrorCode::InvalidArgument,
                        QStringLiteral("Unsupported value of type %1 at field \"%2\"")
                            .arg(QString::fromLatin1(value.metaType().name()), fieldPath));
}

}  // namespace

// Goes by type alone, so a null QString still counts as text and not as null.
bool isNullValue(const QVariant& value) {
    return value.typeId() == QMetaType::UnknownType || value.typeId() == QMetaType::Nullptr;
}

QVariant normalizeValue(const QVariant& value, const QString& fieldPath) {
    switch (value.typeId()) {
        case QMetaType::UnknownType:
        // An invalid QVariant and a nullptr one both leave as nullptr, so later code meets a
        // single form of null.
        case QMetaType::Nullptr:
            return QVariant::fromValue(nullptr);
        case QMetaType::Bool:
        case QMetaType::LongLong:
        case QMetaType::Double:
        case QMetaType::QString:
        case QMetaType::QByteArray:
        case QMetaType::QVariantList:
        case QMetaType::QVariantMap:
            return value;
        // Each of these fits a qlonglong, so no range check is needed, unlike the unsigned 64-bit
        // types below.
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return QVariant(value.toLongLong());
        case QMetaType::ULongLong:
        case QMetaType::ULong: {
            const qulonglong number = value.toULongLong();
            // 9223372036854775807 is the largest value accepted; one more would turn negative in
            // the cast, so it is refused.
            if (number > static_cast<qulonglong>(std::numeric_limits<qlonglong>::max()))
                unsupported(value, fieldPath);
            return QVariant(static_cast<qlonglong>(number));
        }
        case QMetaType::Float:
            return QVariant(static_cast<double>(value.toFloat()));
        case QMetaType::QStringList: {
            const QStringList texts = value.toStringList();
            return QVariant(QVariantList(texts.cbegin(), texts.cend()));
        }
        default:
            break;
    }
    // Timestamp and GeoPoint are not built-in Qt types, so they have no constant to serve as a
    // case label and are compared by meta type.
    if (value.metaType() == QMetaType::fromType<Timestamp>() ||
        value.metaType() == QMetaType::fromType<GeoPoint>())
        return value;
    unsupported(value, fieldPath);
}

}  // namespace engine::db
