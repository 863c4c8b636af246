#pragma once

#include <QLoggingCategory>

// The steps of pages' lives (subscriptions opened and closed, rebuilds
// dropped): off unless "tavok.page.lifecycle.debug=true" is set in the
// logging rules.
Q_DECLARE_LOGGING_CATEGORY(pageLifecycleLog)
