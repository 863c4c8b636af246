#pragma once

#include <QString>

class QLabel;
class QScrollArea;
class QWidget;

// The parts of a record editor's body under its app bar.

// The failed read's text, centred and wrapped as it stands; hidden until a read fails.
QLabel* recordLoadError(const QString& objectName, QWidget* parent);
// Where the form stands: it takes the area's width and scrolls only up and down.
QScrollArea* recordFormScroll(const QString& objectName, QWidget* parent);
// The line over the form that says the record was deleted; hidden until it is.
QLabel* recordGoneNotice(const QString& objectName, QWidget* parent);
