#pragma once

#include <QString>
#include <QVariantMap>

#include "engine/database/database_error.h"
#include "engine/database/write.h"

// Short forms of the writes the back-end tests make.
namespace testing {

inline engine::db::Write set(const QString& path, const QVariantMap& data) {
    return {engine::db::WriteKind::Set, path, data};
}
inline engine::db::Write merge(const QString& path, const QVariantMap& data) {
    return {engine::db::WriteKind::Merge, path, data};
}
inline engine::db::Write update(const QString& path, const QVariantMap& data) {
    return {engine::db::WriteKind::Update, path, data};
}
inline engine::db::Write erase(const QString& path) {
    return {engine::db::WriteKind::Delete, path, {}};
}

// The database error code a call fails with, or "" when it succeeds.
template <class F>
QString errorCodeOf(F call) {
    try {
        call();
    } catch (const engine::db::DatabaseError& error) {
        return error.codeName();
    }
    return {};
}

}  // namespace testing
