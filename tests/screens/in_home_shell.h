#pragma once

class QWidget;

// The home shell as the router puts it around the pages of its tabs, with
// the body in place of the router's branches: the scan button floats or
// docks over it as it does in the app.
QWidget* inHomeShell(QWidget* body);
