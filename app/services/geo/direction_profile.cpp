/*
 * Gives a routing profile's path text, empty for an unlisted value.
 */
#include "services/geo/direction_profile.h"

QString string(DirectionProfile profile) {
    switch (profile) {
        case DirectionProfile::driving_car:
            return QStringLiteral("driving-car");
    }
    return {};
}
