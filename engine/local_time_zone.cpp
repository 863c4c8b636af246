#include "engine/local_time_zone.h"

#include <QtGlobal>

namespace engine {

void readLocalTimeZoneOnce() {
#ifdef Q_OS_LINUX
    // Qt reads ":/etc/localtime" as the system's own zone, as the C library does.
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", ":/etc/localtime");
#endif
}

}  // namespace engine
