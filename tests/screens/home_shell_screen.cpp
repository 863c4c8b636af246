/*
 * Shows the home shell's tab bar and scan button over an empty page, and as a further state the
 * whole shell around the statistics page scrolled to its end. In the preview the layout places
 * only the bar; the button floats above it and is positioned by hand on each resize, according to
 * width and reading direction.
 */
#include "tests/screens/home_shell_screen.h"

#include <QResizeEvent>
#include <QVBoxLayout>

#include "mixin/my_build_context.h"
#include "pages/statistics/statistics_page.h"
#include "shared/home/home_builder.h"
#include "shared/home/home_tab.h"
#include "shared/home/home_tab_bar.h"
#include "shared/home/scan_button.h"
#include "tests/screens/in_home_shell.h"
#include "tests/screens/statistics_screen.h"

namespace {

// The bar and the button placed as the home shell places them, over an empty page.
class HomeShellPreview : public QWidget {
public:
    HomeShellPreview() {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addStretch(1);
        // Dividing by 2.0 keeps the half pixel when the docked size is odd.
        bar_ = new HomeTabBar(ScanButton::kDockedSize / 2.0);
        bar_->setTabs(HomeBuilder::pages(), 0);
        column->addWidget(bar_);
        // A child of the preview but not in its layout, so it has no proper place until
        // resizeEvent moves it.
        button_ = new ScanButton(this);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const bool desktop = MyBuildContext(this).desktop();
        bar_->setVisible(!desktop);
        button_->setDocked(!desktop);
        // Read after setDocked, so that it is the width of the form just chosen.
        const int side = button_->width();
        if (desktop) {
            const bool lor = layoutDirection() == Qt::LeftToRight;
            // The start corner follows the reading direction. With a width of 1200 and a side of
            // 56, x is 16 from left to right and 1128 from right to left.
            button_->move(lor ? 16 : width() - 16 - side, height() - 16 - side);
        } else {
            // Puts the button's centre on the line kHeight above the bottom edge: a side of 56
            // leaves 28 pixels above that line and 28 below.
            button_->move((width() - side) / 2, height() - HomeTabBar::kHeight - side / 2);
        }
        button_->raise();
    }

private:
    HomeTabBar* bar_;
    ScanButton* button_;
};

}  // namespace

ScreenEntry homeShellScreen() {
    ScreenEntry entry{QStringLiteral("home-shell"),
                      [](ScreenFixture&) -> QWidget* { return new HomeShellPreview(); },
                      [](QWidget* screen) {
                          // The selected tab has finished growing.
                          const auto* tab = screen->findChild<HomeTab*>();
                          // findChild gives the first tab, which is the one selected above through
                          // index 0; a different index there would leave this waiting on the wrong
                          // tab.
                          return tab && tab->selection() == 1.0;
                      }};
    // The shell around a long page scrolled to its end, where its last cards
    // lie by the scan button.
    entry.states = {
        {QStringLiteral("statistics"),
         [](ScreenFixture& fixture) -> QWidget* { return inHomeShell(statisticsPageScrolledToEnd(fixture)); },
         [](QWidget* screen) {
             auto* page = screen->findChild<StatisticsPageState*>();
             return page && statisticsPageAtEnd(page);
         }}};
    entry.readyLimit = std::chrono::seconds(15);
    return entry;
}
