/*
 * Stacks one navigator per branch and keeps a last and an initial location for each, all under the
 * same index. goBranch() only asks the router to go; setBranch() records the location and switches
 * the view.
 */
#include "routing/stateful_navigation_shell.h"

#include "routing/go_router.h"
#include "routing/navigator.h"

StatefulNavigationShell::StatefulNavigationShell(GoRouter& router, std::vector<Navigator*> branches,
                                                 QWidget* parent)
    : QStackedWidget(parent), router_(router), branches_(std::move(branches)) {
    setObjectName(QStringLiteral("statefulNavigationShell"));
    locations_.resize(branches_.size());
    initial_.resize(branches_.size());
    for (Navigator* branch : branches_) addWidget(branch);
}

void StatefulNavigationShell::goBranch(int index, bool initialLocation) {
    const QString& last = locations_.at(index);
    router_.go(initialLocation || last.isEmpty() ? initial_.at(index) : last);
}

void StatefulNavigationShell::setBranch(int index, const QString& location) {
    // A bad index throws here, before the view switches.
    locations_.at(index) = location;
    setCurrentIndex(index);
}
