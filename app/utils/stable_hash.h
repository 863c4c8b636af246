#pragma once

#include <QByteArrayView>
#include <QVariant>
#include <QtGlobal>

// Hashes that are the same in every run and on every machine, for codes people
// read or that are kept (qHash is seeded anew in each process).
class StableHash {
public:
    // FNV-1a, 32 and 64 bits.
    static quint32 fnv1a32(QByteArrayView bytes);
    static quint64 fnv1a64(QByteArrayView bytes);
    // FNV-1a 64 of a stored value: its kind and content, map keys in order.
    static quint64 ofValue(const QVariant& value);
};
