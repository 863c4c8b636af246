#pragma once

#include <QDebug>
#include <exception>
#include <stdexcept>

#include "engine/error_guard.h"

// The error handler of the app-wide values pages mirror: the text goes to the
// debug output and the subscription stays open.
inline void printMixinError(const std::exception_ptr& error) {
    qDebug().noquote() << engine::describeError(error);
}

// mustStore, mustUser and their kind, called where the value is missing.
class MissingValueError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};
