#pragma once

#include <QString>

namespace engine {

// One-time codes, invitation tokens and credentials never reach a log. A line
// keeps its shape, with the value of each secret replaced: query parameters
// (also percent-encoded inside another link's parameter), JSON members, and
// bearer authorisation.
QString redactSecrets(const QString& line);

// From now on every message of the process (qDebug and the categories) is
// redacted before it reaches the handler that was in place.
void installLogRedaction();

}  // namespace engine
