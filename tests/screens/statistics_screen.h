#pragma once

#include <functional>

#include "tests/screens/screen_catalog.h"

class PageState;
class QScrollArea;

// The statistics page on the fixture's store, live, once its figures are in;
// its states: scrolled to its end, and the error shown when the figures
// cannot be read.
ScreenEntry statisticsScreen();
// The statistics cards and charts on a week of made-up figures, laid out as
// the page lays them out: the eight key figures with rising and falling
// changes and the turnover gauge; the four banners; the trend and the
// inventory ring; the fixture's requests in the activity table (a list when narrow).
ScreenEntry statisticsCardsScreen();
ScreenEntry statisticsBannersScreen();
ScreenEntry statisticsChartsScreen();
ScreenEntry statisticsActivityScreen();
// The date-range picker opened on the last week.
ScreenEntry statisticsDateRangeScreen();
// The statistics page as the "end" state shows it, and whether that page
// (wherever it stands) has its figures in and is scrolled to its end.
QWidget* statisticsPageScrolledToEnd(ScreenFixture& fixture);
bool statisticsPageAtEnd(QWidget* page);
// Keeps the view at its end from now on, also as its content grows: the
// activity's rows come a page at a time after the figures.
void keepScrolledToEnd(QScrollArea* scroll);
// Puts the cloud functions out of reach until the page has built with its
// figures failed (or is gone): its error state.
void keepStatisticsUnreachableUntil(PageState* page, std::function<bool()> failed);
