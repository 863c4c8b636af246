#pragma once

#include <QList>
#include <QPainterPath>
#include <QWidget>
#include <vector>

#include "routing/page_name.h"

class HomeTab;
class QHBoxLayout;

// The home shell's bottom bar on the card colour: a soft notch in the middle
// of its top edge for the scan button, and half of the tabs on each side.
class HomeTabBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;
    // Room around the docked button inside the notch, and the roundness of the notch's shoulders.
    static constexpr double kNotchMargin = 6.0;
    static constexpr double kShoulderRadius = 10.0;

    // notchRadius: the radius of the button the notch holds.
    explicit HomeTabBar(double notchRadius, QWidget* parent = nullptr);

    // The tabs for the pages, with the one at selected (none for -1) marked.
    // Tabs of pages that stay keep their widgets.
    void setTabs(const QList<PageName>& pages, int selected);
    QList<PageName> pages() const;
    int count() const { return static_cast<int>(tabs_.size()); }
    HomeTab* tab(int index) const { return tabs_.at(index); }
    int selectedIndex() const;

    // The bar's outline, notch included, in its own coordinates.
    QPainterPath outline() const;
    // The top edge alone, from the start to the end of the bar.
    QPainterPath topEdge() const;

    QSize sizeHint() const override;

signals:
    void tapped(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double notchRadius() const { return buttonRadius_ + kNotchMargin; }

    double buttonRadius_;
    QHBoxLayout* row_;
    std::vector<HomeTab*> tabs_;
};
