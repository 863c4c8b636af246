#pragma once

#include <QString>

class QWidget;

// Shared-element tags: two widgets bearing the same non-empty tag on two
// pages are one element that flies from one page to the other as the second
// opens or closes.
namespace Hero {

// An empty tag takes the widget out of every flight.
void setTag(QWidget* widget, const QString& tag);
QString tag(const QWidget* widget);

}  // namespace Hero
