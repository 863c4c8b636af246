#pragma once

#include <QMetaObject>
#include <QPointer>
#include <vector>

#include "shared/drawer/drawer_panel.h"
#include "shared/page_state_bases.h"

class DrawerChildCard;
class DrawerSideFrame;
class DrawerSlideIn;

// The app's main menu around the pages. On wide windows the panel stands
// beside the pages and collapses to a strip of icons; on mobile and tablet
// windows the pages stand alone and show the same panel as their slide-in
// drawer (currentDrawer, slideIn). There is one drawer on screen: the one
// named globalKey, found by current().
class MyDrawer : public MyDrawerStateBase {
    Q_OBJECT
public:
    static constexpr const char* globalKey = "MyDrawerGlobalKey";

    explicit MyDrawer(QWidget* child, QWidget* parent = nullptr);
    ~MyDrawer() override;

    // Puts another child in; the old one is handed back, out of the drawer
    // but not deleted (null when the child was already this one).
    QWidget* setChild(QWidget* child);
    QWidget* child() const;

    // The drawer alive now, if any.
    static MyDrawer* current();
    // The drawer is laid out and overlaps its window.
    static bool isVisible();

    // A new panel for a page's slide-in drawer; it follows the drawer's state
    // for as long as it lives. The caller owns it.
    DrawerPanel* currentDrawer();
    // Slides the panel of the drawer around the page in over the page; none
    // when no drawer is around it.
    static DrawerSlideIn* slideIn(QWidget* page);

    bool expanded() const { return expanded_; }
    // Whether the panel stands beside the pages (not on mobile and tablet windows).
    bool showsSidePanel() const;
    DrawerPanel* sidePanel() const { return sidePanel_; }
    DrawerSideFrame* sideFrame() const { return sideFrame_; }
    DrawerChildCard* card() const { return card_; }

protected:
    void initState() override;
    void dispose() override;
    void build() override;
    void paintEvent(QPaintEvent* event) override;

private:
    DrawerPanelModel panelModel() const;

    DrawerPanel* sidePanel_;
    DrawerSideFrame* sideFrame_;
    QWidget* titleStrip_;
    DrawerChildCard* card_;
    std::vector<QPointer<DrawerPanel>> panels_;
    bool expanded_ = true;
    bool built_ = false;
    engine::Subscription statusSubscription_;
    QMetaObject::Connection routerConnection_;
};
