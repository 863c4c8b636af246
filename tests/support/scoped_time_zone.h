#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace testing {

// The process's time zone, set for the life of this object and then put
// back as it was: local days of 23 and 25 hours where the zone's clocks change.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
        : hadZone_(qEnvironmentVariableIsSet("TZ")), zone_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone() {
        if (hadZone_)
            qputenv("TZ", zone_);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool hadZone_;
    QByteArray zone_;
};

}  // namespace testing
