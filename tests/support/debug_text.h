#pragma once

#include <QDebug>
#include <QString>

namespace testing {

// What a value prints on the debug output.
template <class T>
QString debugText(const T& value) {
    QString text;
    QDebug(&text) << value;
    return text.trimmed();
}

}  // namespace testing
