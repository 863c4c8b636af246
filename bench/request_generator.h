#pragma once

#include <QString>
#include <QVariantMap>
#include <random>

// Service requests as the app stores them (about ten fields, one nested map),
// drawn from a fixed seed so every run and every baseline sees the same data.
class RequestGenerator {
public:
    static const QString kCollection;
    static const QStringList kStatuses;

    explicit RequestGenerator(quint32 seed = 20261214) : random_(seed) {}

    // The document of the request with this index; call with 0, 1, 2, ...
    QVariantMap next();

    static QString idOf(int index) { return QStringLiteral("r%1").arg(index, 7, 10, QLatin1Char('0')); }

private:
    int pick(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

    std::mt19937 random_;
};
