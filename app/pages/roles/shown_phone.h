#pragma once

#include <QString>

// A member's phone number as the team pages show it: in its country's
// national form, read left to right in either language. A number the
// formatter cannot read shows as stored.
QString shownPhone(const QString& stored);
