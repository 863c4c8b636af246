#pragma once

#include <QString>

class FootRoomListView;
class ListMessage;
class QPushButton;
class QWidget;

// The parts every entity list page puts around its rows.
namespace ListPageParts {

// A frameless list scrolled up and down only, rows painted on the page's
// own background, one row selectable at a time.
FootRoomListView* listView(QWidget* parent, const QString& objectName);
// "There is an error" in red under the road-works sign.
ListMessage* errorMessage(QWidget* parent, const QString& objectName);
// The page's floating add button with its margins, clear of the home
// shell's scan button, which stands half over the page below desktop widths.
QWidget* fabBox(QWidget* parent, QPushButton* fab);

}  // namespace ListPageParts
