#pragma once

class QWidget;

// The half of a list page that holds the routed detail beside the list on
// the desktop: it takes an equal share of the row by stretch alone. The
// half never deletes the detail: the router takes it back (Navigator::rescueKept).
QWidget* makeDetailHalf(QWidget* parent, QWidget* detail);
