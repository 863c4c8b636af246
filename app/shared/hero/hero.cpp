/*
 * Keeps the tag in a dynamic property of the widget; an invalid QVariant removes it, making tag()
 * empty.
 */
#include "shared/hero/hero.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kHeroTagProperty = "heroTag";
}

void Hero::setTag(QWidget* widget, const QString& tag) {
    widget->setProperty(kHeroTagProperty, tag.isEmpty() ? QVariant() : QVariant(tag));
}

QString Hero::tag(const QWidget* widget) {
    return widget->property(kHeroTagProperty).toString();
}
