/*
 * Builds the drawer around a plain page in four states and tells when each has come to rest. Every
 * factory first puts the wanted expansion into the drawer status store and then creates the drawer
 * over a fresh page. The checks look only at what the widgets report, so they can be repeated
 * while an animation runs.
 */
#include "tests/screens/drawer_screen.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "shared/drawer/drawer_side_frame.h"
#include "shared/drawer/drawer_slide_in.h"
#include "shared/drawer/drawer_status.h"
#include "shared/drawer/my_drawer.h"
#include "tests/screens/hostile_names.h"

namespace {

// A page with its title in the middle, standing for the app's pages.
QWidget* drawerPlaceholderPage(bool openSlideIn) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* title = new QLabel(MyString::tr(QStringLiteral("Home")));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    // Deferred to the event loop because makeDrawer wraps the page only after this function
    // returns. If the page is destroyed first, the timer drops the call.
    if (openSlideIn) QTimer::singleShot(0, page, [page] { MyDrawer::slideIn(page); });
    return page;
}

QWidget* makeDrawer(bool expanded, bool openSlideIn) {
    drawerStatusStore().add(expanded);
    return new MyDrawer(drawerPlaceholderPage(openSlideIn));
}

bool drawerSettled(QWidget* screen) {
    auto* drawer = qobject_cast<MyDrawer*>(screen);
    if (!drawer || drawer->buildCount() == 0) return false;
    if (!drawer->showsSidePanel()) return true;
    // Only the exact end width passes: an expanded frame at 200 on its way to 304 is still moving.
    const int width = drawer->expanded() ? 304 : 67;
    return drawer->sideFrame()->width() == width;
}

bool drawerSlideInShown(QWidget* screen) {
    auto* slideIn = screen->findChild<DrawerSlideIn*>();
    return drawerSettled(screen) && slideIn && slideIn->shown() == 1.0;
}

}  // namespace

ScreenEntry drawerScreen() {
    ScreenEntry entry;
    entry.name = QStringLiteral("drawer");
    entry.make = [](ScreenFixture&) { return makeDrawer(true, false); };
    entry.ready = drawerSettled;
    entry.states = {
        {QStringLiteral("collapsed"), [](ScreenFixture&) { return makeDrawer(false, false); }, drawerSettled},
        {QStringLiteral("slide-in"), [](ScreenFixture&) { return makeDrawer(true, true); },
         drawerSlideInShown},
        {QStringLiteral("hostile"),
         [](ScreenFixture& fixture) {
             return HostileNames::asOwner(fixture, [] { return makeDrawer(true, false); });
         },
         drawerSettled},
    };
    return entry;
}
