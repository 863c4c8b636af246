#pragma once

#include <QList>

#include "backend/composite_index.h"

namespace backend {

// The composite indexes of the app's queries, all kept here. A store builds
// a newly declared one when it opens and drops one no longer declared.
const QList<CompositeIndex>& declaredIndexes();

}  // namespace backend
