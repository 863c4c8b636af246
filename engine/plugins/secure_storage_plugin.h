#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

#include "engine/plugin.h"

namespace engine {

// Small secrets of this user (the session's refresh token): the desktop's
// key store when one answers, else a file only the owner can read.
class SecureStoragePlugin : public Plugin {
public:
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};

}  // namespace engine
