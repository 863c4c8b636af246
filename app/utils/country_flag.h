#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// A country's flag, drawn from its regional-indicator emoji in the colour
// emoji face the app ships, scaled into a 30 × 20 box and kept per code.
class CountryFlag {
public:
    static constexpr QSize kSize{30, 20};

    // The flag of an ISO 3166 two-letter code; the code's letters in a
    // frame when the emoji face is missing or the code is not two letters.
    static QPixmap of(const QString& isoCode);
};
