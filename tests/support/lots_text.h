#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "models/price.h"

namespace testing {

// A number as tables write it: a real has a point ("6.0"), an integer none.
inline Number numberOf(const QString& text) {
    if (text.contains('.')) return text.toDouble();
    return text.toLongLong();
}

// Lots written "800/5 Piece; 900/2.5": value/quantity and an optional unit.
inline QList<Price> lotsOf(const QString& text) {
    QList<Price> lots;
    for (const QString& written : text.split("; ", Qt::SkipEmptyParts)) {
        const QStringList parts = written.split(' ');
        const QStringList numbers = parts.first().split('/');
        Price lot{.value = numberOf(numbers[0]), .quantity = numberOf(numbers[1])};
        if (parts.size() > 1) lot.unit = parts[1];
        lots << lot;
    }
    return lots;
}

}  // namespace testing
