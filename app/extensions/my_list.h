#pragma once

#include <QList>
#include <algorithm>
#include <optional>

// Functions on lists.
class MyList {
public:
    // A reversed copy when the condition holds, else the list itself.
    template <class T, class Condition>
    static QList<T> reverceIf(const QList<T>& list, Condition condition) {
        if (!condition()) return list;
        QList<T> reversed = list;
        std::reverse(reversed.begin(), reversed.end());
        return reversed;
    }

    // The first index of the element, or absent.
    template <class T>
    static std::optional<qsizetype> indexOfOrNull(const QList<T>& list, const T& element) {
        const qsizetype index = list.indexOf(element);
        return index < 0 ? std::nullopt : std::optional<qsizetype>(index);
    }
};
