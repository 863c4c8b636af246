/*
 * Shows the home page inside the home shell when loaded, scrolled to its end and failed, and apart
 * from it the status cards and quick actions in a preview that rearranges itself by width. Each
 * state pairs a function that makes the screen with a predicate that tells when it has settled.
 * The predicates look the page up in the tree on each call and give false while it is not there.
 * The page makers wait for the fixture's store before they construct the page.
 */
#include "tests/screens/home_screen.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "pages/home/home_page.h"
#include "pages/home/quick_actions.h"
#include "pages/home/request_status_card.h"
#include "pages/statistics/widgets/ring_chart.h"
#include "pages/statistics/widgets/statistics_error_view.h"
#include "shared/rise_in.h"
#include "tests/screens/in_home_shell.h"
#include "tests/screens/screen_fixture.h"
#include "tests/screens/statistics_screen.h"

using Fields = StatisticsData::Fields;

namespace {

// Null when the screen holds no home page. The predicates check for that; homeScrolledToEnd
// instead relies on the page being in the tree as soon as homePage() returns.
HomePageState* homeIn(QWidget* screen) {
    return screen->findChild<HomePageState*>();
}

// Figures in, the cards standing in their places, the ring still.
bool homeLoaded(QWidget* screen) {
    HomePageState* page = homeIn(screen);
    // The order of the tests counts: the card and its ring are reached only after the page exists,
    // has stopped waiting and has its figures.
    if (!page || page->waiting() || !page->statistics().previousRecord() ||
        page->statusCard()->pie()->changing())
        return false;
    // One entrance below 1 is enough to hold the screen back, as its card is still on the way to
    // its place.
    for (RiseIn* entrance : page->entrances())
        if (entrance->progress() < 1) return false;
    return true;
}

QWidget* homePage() {
    ScreenFixture::awaitStore();
    return inHomeShell(new HomePage(QStringLiteral("home")));
}

QScrollArea* homeScroll(QWidget* screen) {
    return screen->findChild<QScrollArea*>(QStringLiteral("homeScroll"));
}

QWidget* homeScrolledToEnd(ScreenFixture&) {
    QWidget* screen = homePage();
    HomePageState* page = homeIn(screen);
    // The scroll area is looked up when the page reports itself built, not now. With the page as
    // context object, the connection ends together with the page, so the captured pointer is not
    // used after it.
    QObject::connect(page, &PageState::built, page, [page] { keepScrolledToEnd(homeScroll(page)); });
    return screen;
}

bool homeAtEnd(QWidget* screen) {
    QScrollArea* scroll = homeScroll(screen);
    // A maximum of 0 means there is nothing to scroll; value and maximum would then both be 0 and
    // pass for the end, hence the test for more than 0.
    return homeLoaded(screen) && scroll && scroll->verticalScrollBar()->maximum() > 0 &&
           scroll->verticalScrollBar()->value() == scroll->verticalScrollBar()->maximum();
}

QWidget* failingHome(ScreenFixture&) {
    ScreenFixture::awaitStore();
    auto* page = new HomePage(QStringLiteral("home"));
    // The condition asks the page itself, so the figures stay out of reach until it has reported
    // its failure.
    keepStatisticsUnreachableUntil(page, [page] { return page->failed(); });
    return inHomeShell(page);
}

// A day of forty valid requests, six expired and nine soon to expire.
StatisticsData busyDay() {
    return StatisticsData::empty(
        Fields{.expiringRequestsCount = 9, .expiredRequestsCount = 6, .allValidRequestsCount = 40});
}

// Wide: the card with rows (as on a tablet), with badges, and on an empty
// day, then the desktop's four actions. Narrow: the card with badges over
// the phone's three actions.
class HomeCardsPreview : public QWidget {
public:
    HomeCardsPreview() { new QVBoxLayout(this); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const bool wide = MyBuildContext(this).desktop();
        // The optional is empty before the first resize and so differs from both true and false:
        // the first pass always builds. Later ones rebuild only when the window crosses the
        // desktop width.
        if (arrangedWide_ == wide) return;
        arrangedWide_ = wide;
        // Direct children only: deleting a card deletes its own children too, and a list that also
        // held those would lead to deleting them twice. A deleted widget leaves its layout by
        // itself.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
        // The constructor installs a QVBoxLayout, so the cast holds. What is left to take out is
        // the nested row of cards and the stretch.
        auto* column = static_cast<QVBoxLayout*>(layout());
        while (QLayoutItem* item = column->takeAt(0)) delete item;
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(24);
        const QColor face = HomePageState::cardColor(wide);
        auto* cards = new QHBoxLayout;
        cards->setSpacing(24);
        if (wide) {
            cards->addWidget(new RequestStatusCard(busyDay(), true, face), 1, Qt::AlignTop);
            cards->addWidget(new RequestStatusCard(StatisticsData::empty(), false, face), 1, Qt::AlignTop);
        }
        // Added in both forms; when narrow it is the only card. When wide, three cards share the
        // row equally: at a width of 1200, margins and gaps take 96 and each card gets 368, if its
        // minimum size allows.
        cards->addWidget(new RequestStatusCard(busyDay(), false, face), 1, Qt::AlignTop);
        column->addLayout(cards);
        auto* actions = new QuickActions([](QCoro::Task<>) {});
        actions->arrange(wide ? BreakPoints::desktop : BreakPoints::mobile, width(), wide, face);
        column->addWidget(actions);
        column->addStretch(1);
    }

private:
    std::optional<bool> arrangedWide_;
};

QWidget* makeHomeCards(ScreenFixture&) {
    return new HomeCardsPreview;
}

// One card with a moving ring is enough for false. A tree without cards gives true.
bool homeCardsStill(QWidget* screen) {
    // The ring is no QObject class of its own: each card is asked for it.
    for (QWidget* child : screen->findChildren<QWidget*>())
        if (auto* card = dynamic_cast<RequestStatusCard*>(child); card && card->pie()->changing())
            return false;
    return true;
}

}  // namespace

ScreenEntry homeScreen() {
    ScreenEntry entry;
    entry.name = QStringLiteral("home");
    entry.make = [](ScreenFixture&) { return homePage(); };
    entry.ready = homeLoaded;
    entry.readyLimit = std::chrono::seconds(15);
    entry.states = {ScreenState{QStringLiteral("end"), homeScrolledToEnd, homeAtEnd},
                    ScreenState{QStringLiteral("error"), failingHome, [](QWidget* screen) {
                                    // The error view is asked for only once the page has failed,
                                    // and it must also be visible, not merely present.
                                    HomePageState* page = homeIn(screen);
                                    return page && page->failed() && page->errorView()->isVisible();
                                }}};
    return entry;
}

ScreenEntry homeCardsScreen() {
    ScreenEntry entry{QStringLiteral("home-cards"), makeHomeCards, homeCardsStill};
    return entry;
}
