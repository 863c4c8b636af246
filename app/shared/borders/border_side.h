#pragma once

#include <QColor>
#include <QString>

// One side of a border: its colour, width, whether it is drawn, and where the
// stroke lies against the outline (-1 inside, 0 centred on it, 1 outside).
struct BorderSide {
    enum class Style { none, solid };

    QColor color = Qt::black;
    qreal width = 1.0;
    Style style = Style::solid;
    qreal strokeAlign = -1.0;

    static BorderSide none() {
        BorderSide side;
        side.width = 0;
        side.style = Style::none;
        return side;
    }

    // The width scaled by t (never below 0); a factor of 0 or less hides the side.
    BorderSide scale(qreal t) const;
    // From a to b by t; a side that is not drawn counts as the other's colour made transparent.
    static BorderSide lerp(const BorderSide& a, const BorderSide& b, qreal t);
    // How far the middle of the stroke lies outside the outline.
    qreal strokeOutset() const { return width * strokeAlign / 2; }

    bool operator==(const BorderSide&) const = default;
    QString toString() const;
};

size_t qHash(const BorderSide& side, size_t seed = 0);
