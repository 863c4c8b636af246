#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QPointer>
#include <optional>
#include <vector>

#include "routing/page_name.h"
#include "routing/router_state.h"
#include "routing/stateful_navigation_shell.h"
#include "shared/page_state_bases.h"

class HomeTabBar;
class ScanButton;

// The frame around the pages of the main tabs: the router's stateful shell
// as its body, the tab bar under it with the scan button docked in its
// notch, or, on the desktop, the scan button floating over the pages'
// bottom start corner (lists keep room for it under their last rows, other
// pages at their foot) and no bar. The button hides while a dialog opened
// over the pages dims them. One lives across the pages of the tabs.
//
// The shell stays the router's: deleting the frame hands it back to its
// keeper, never deletes it.
class HomeBuilder : public HomeBuilderStateBase {
    Q_OBJECT
public:
    HomeBuilder(const RouterState& state, StatefulNavigationShell* shell, QWidget* parent = nullptr);
    ~HomeBuilder() override;

    // The location shown changed: the selected tab follows it.
    void setRouterState(const RouterState& state);
    const RouterState& routerState() const { return state_; }
    StatefulNavigationShell* shell() const { return shell_; }

    HomeTabBar* tabBar() const { return tabBar_; }
    ScanButton* scanButton() const { return scanButton_; }

    // The scan button of the home shell on screen: the control the scanner
    // page grows out of. Null while there is none.
    static QWidget* floatKey();
    // The room a page of this shell keeps free at its foot for the scan
    // button: how far the docked one rises into it over the tab bar, or on
    // the desktop the floating one's whole room, for a page it stands over.
    // 0 for a page outside a shell, or beside the floating button.
    static int dockedInset(const QWidget* page);

    // The tabs the signed-in user's role may open, in order; all four when
    // there is no role (no store or nobody signed in).
    static QList<PageName> pages();
    // The page at the root of each branch of the main shell, in branch order,
    // as the router's route tree holds them; none for a branch whose root
    // names no page.
    static std::vector<std::optional<PageName>> branchPages();

    // Opens the scanner (or pageName) grown out of overrideKey, or of the scan
    // button when none is given; on the desktop without a page, the editor of
    // a new request. Does nothing when the page is already on top. Ends when
    // the page it opened has closed.
    static QCoro::Task<> scanne(QWidget* context, bool openContainer = false, QWidget* overrideKey = nullptr,
                                std::optional<PageName> pageName = std::nullopt);
    // Pushes the editor of a new request the way every screen opens a
    // request; written with the request board (pages/orders), above this layer.
    static QCoro::Task<> newRequest(MyBuildContext context);

protected:
    void firstFrame() override;
    void build() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void tap(int index);
    void placeScanButton();
    // Where the floating button stands: the bottom start corner.
    QRect floatingPlace() const;
    // Whether a dialog or sheet stands over the shell's pages, on its barrier.
    bool dialogOpen() const;

    RouterState state_;
    QPointer<StatefulNavigationShell> shell_;
    HomeTabBar* tabBar_;
    ScanButton* scanButton_;
};
