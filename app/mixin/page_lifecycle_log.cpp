/*
 * Defines the pages' log category, with debug messages off by default.
 */
#include "mixin/page_lifecycle_log.h"

Q_LOGGING_CATEGORY(pageLifecycleLog, "tavok.page.lifecycle", QtInfoMsg)
