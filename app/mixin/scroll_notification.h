#pragma once

class QWidget;

// One scroll of a scrollable, in logical pixels.
struct ScrollNotification {
    QWidget* source = nullptr;
    double pixels = 0;           // the current offset
    double maxScrollExtent = 0;  // the largest offset
    double extentAfter() const { return maxScrollExtent - pixels; }
};
