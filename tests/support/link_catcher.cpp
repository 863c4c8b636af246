/*
 * Routes each given scheme's links to this object's "open" slot from construction on, and
 * unregisters the same schemes on destruction.
 */
#include "tests/support/link_catcher.h"

#include <QDesktopServices>

namespace testing {

LinkCatcher::LinkCatcher(QStringList schemes) : schemes_(std::move(schemes)) {
    for (const QString& scheme : schemes_) QDesktopServices::setUrlHandler(scheme, this, "open");
}

LinkCatcher::~LinkCatcher() {
    for (const QString& scheme : schemes_) QDesktopServices::unsetUrlHandler(scheme);
}

}  // namespace testing
