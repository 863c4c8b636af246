// The notifier's signal is generated from the header next to this file.
#include "shared/forms/record_holder.h"
