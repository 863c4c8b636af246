#pragma once

#include "shared/borders/progress_border.h"

// The border that marks a card as selected or busy, or a field as waiting:
// while running, half the outline in the primary colour turning over the
// secondary colour; otherwise nothing shows.
ProgressBorder runningBorder(bool running, qreal radius);
