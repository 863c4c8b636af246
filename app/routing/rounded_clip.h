#pragma once

class QWidget;

// Clips the widget to a rectangle with rounded corners, following its size.
void clipRounded(QWidget* widget, int radius);
