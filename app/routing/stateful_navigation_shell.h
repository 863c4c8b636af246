#pragma once

#include <QStackedWidget>
#include <QString>
#include <vector>

class GoRouter;
class Navigator;

// The branches of a stateful shell side by side: each keeps its own page
// stack while another shows, and returns to where it was when chosen again.
class StatefulNavigationShell : public QStackedWidget {
    Q_OBJECT
public:
    StatefulNavigationShell(GoRouter& router, std::vector<Navigator*> branches, QWidget* parent = nullptr);

    int currentIndex() const { return QStackedWidget::currentIndex(); }
    int branchCount() const { return static_cast<int>(branches_.size()); }
    Navigator* branchNavigator(int index) const { return branches_.at(index); }

    // Shows the branch at the location it last had (or its first location).
    void goBranch(int index, bool initialLocation = false);

    // The router tells where each branch stands.
    void setBranch(int index, const QString& location);
    void setInitialLocation(int index, const QString& location) { initial_.at(index) = location; }

private:
    GoRouter& router_;
    std::vector<Navigator*> branches_;
    std::vector<QString> locations_;
    std::vector<QString> initial_;
};
