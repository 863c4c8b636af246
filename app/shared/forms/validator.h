#pragma once

#include <QVariant>
#include <functional>
#include <optional>

#include "shared/forms/validation_message.h"

// One rule of a field: the message of its refusal, or nothing when the value
// passes. Text inputs give their text as a QString; other fields give
// whatever value they hold, and an invalid QVariant when they hold none.
using Validator = std::function<std::optional<ValidationMessage>(const QVariant& value)>;
