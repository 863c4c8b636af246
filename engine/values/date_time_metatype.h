#pragma once

#include <QMetaType>

#include "engine/date_time.h"

// A date-time that was already converted travels in documents as it is.
Q_DECLARE_METATYPE(engine::DateTime)
