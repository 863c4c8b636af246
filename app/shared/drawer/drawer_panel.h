#pragma once

#include <QList>
#include <QWidget>
#include <optional>

#include "models/role.h"
#include "models/user.h"
#include "routing/page_name.h"

class DrawerAppName;
class DrawerCollapseRow;
class DrawerUserHeader;
class PageListTile;
class QScrollArea;
class QVBoxLayout;

// What the drawer's panel shows.
struct DrawerPanelModel {
    std::optional<User> user;
    // The user's role in the current store; none shows every entry.
    std::optional<Role> role;
    bool expanded = true;
    bool collapseButton = true;
};

// The drawer's menu: the collapse button, the app's name, the user's header,
// the main pages the role may open and, below a divider, the settings. Always
// as wide as a full drawer; a collapsed drawer shows only its end part.
class DrawerPanel : public QWidget {
    Q_OBJECT
public:
    explicit DrawerPanel(QWidget* parent = nullptr);

    // Brings the panel in line with the model and the location shown; the
    // first call places everything at once, later ones animate the changes.
    void apply(const DrawerPanelModel& model);

    // The main entries for the role, in menu order (settings comes after them).
    static QList<PageName> entriesFor(std::optional<Role> role);

    DrawerCollapseRow* collapseRow() const { return collapseRow_; }
    DrawerAppName* appName() const { return appName_; }
    DrawerUserHeader* header() const { return header_; }
    // The entries, then the settings entry.
    QList<PageListTile*> tiles() const;
    PageListTile* tile(PageName page) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuildEntries(const QList<PageName>& pages);

    DrawerCollapseRow* collapseRow_;
    DrawerAppName* appName_;
    DrawerUserHeader* header_;
    QScrollArea* scroll_;
    QVBoxLayout* entriesLayout_;
    QWidget* divider_;
    PageListTile* settingsTile_;
    QList<PageListTile*> entries_;
    QList<PageName> entryPages_;
    DrawerPanelModel model_;
    bool applied_ = false;
};
