#pragma once

#include <QString>

// The routing profile of a directions request.
enum class DirectionProfile { driving_car };

// The profile as the routing service's path writes it: "driving-car".
QString string(DirectionProfile profile);
