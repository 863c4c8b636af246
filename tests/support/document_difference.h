/*
 * Walks two QVariant trees in step, depth first, and returns the first mismatch as text led by its
 * path, so a failing test names the exact spot. Maps and lists recurse into their entries, and
 * other kinds are left to QVariant's own comparison.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace testing {

// Where two stored values differ, kinds included (an integer 5 is not the real
// 5.0, although QVariant compares them equal); "" when they are the same.
inline QString documentDifference(const QVariant& actual, const QVariant& expected, const QString& at = "$") {
    if (actual.metaType() != expected.metaType())
        return QStringLiteral("%1: %2 instead of %3")
            .arg(at, actual.metaType().name(), expected.metaType().name());
    if (actual.typeId() == QMetaType::QVariantMap) {
        const QVariantMap a = actual.toMap(), e = expected.toMap();
        // QVariantMap keeps its keys sorted, so this compares the key sets, and the loop below can
        // look up each key in the other map without a miss.
        if (a.keys() != e.keys())
            return QStringLiteral("%1: keys %2 instead of %3")
                .arg(at, a.keys().join(','), e.keys().join(','));
        for (auto it = a.cbegin(); it != a.cend(); ++it)
            if (QString d = documentDifference(*it, e.value(it.key()), at + '.' + it.key()); !d.isEmpty())
                return d;
        return {};
    }
    if (actual.typeId() == QMetaType::QVariantList) {
        const QVariantList a = actual.toList(), e = expected.toList();
        if (a.size() != e.size())
            return QStringLiteral("%1: %2 entries instead of %3").arg(at).arg(a.size()).arg(e.size());
        // The index joins the path: if the third entry under the key "items" differs, the path
        // reads "$.items[2]".
        for (qsizetype i = 0; i < a.size(); ++i)
            if (QString d = documentDifference(a[i], e[i], QStringLiteral("%1[%2]").arg(at).arg(i));
                !d.isEmpty())
                return d;
        return {};
    }
    if (actual != expected)
        return QStringLiteral("%1: %2 instead of %3").arg(at, actual.toString(), expected.toString());
    return {};
}

}  // namespace testing
