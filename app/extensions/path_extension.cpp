#include "extensions/path_extension.h"

#include <QList>
#include <algorithm>
#include <cmath>

namespace {

// One drawing step of a contour: a line (controls unused) or a cubic curve.
struct Segment {
    bool curve = false;
    QPointF from, control1, control2, to;
    qreal length = 0;

    QPainterPath alone() const {
        QPainterPath path(from);
        if (curve)
            path.cubicTo(control1, control2, to);
        else
            path.lineTo(to);
        return path;
    }
};

struct Contour {
    QList<Segment> segments;
    qreal length = 0;
};

// QPainterPath keeps every curve (quadratics and arcs too) as cubics and
// every closing as a line, so lines and cubics are all there is.
QList<Contour> contoursOf(const QPainterPath& path) {
    QList<Contour> contours;
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        Segment segment{false, current, {}, {}, element};
        switch (element.type) {
            case QPainterPath::MoveToElement:
                contours.append(Contour{});
                current = element;
                continue;
            case QPainterPath::LineToElement:
                break;
            case QPainterPath::CurveToElement:
                segment = {true, current, element, path.elementAt(i + 1), path.elementAt(i + 2)};
                i += 2;
                break;
            case QPainterPath::CurveToDataElement:
                continue;
        }
        if (contours.isEmpty()) contours.append(Contour{});
        segment.length = segment.alone().length();
        contours.last().segments.append(segment);
        contours.last().length += segment.length;
        current = segment.to;
    }
    return contours;
}

QPointF lerp(QPointF a, QPointF b, qreal t) {
    return a + (b - a) * t;
}

// The part of the segment between the curve parameters t0 < t1.
Segment cut(const Segment& s, qreal t0, qreal t1) {
    if (!s.curve) return {false, lerp(s.from, s.to, t0), {}, {}, lerp(s.from, s.to, t1)};
    // Split at t1 and keep the first half, then split that at t0 / t1 and keep the second.
    auto split = [](const Segment& c, qreal t, bool keepFirst) {
        const QPointF ab = lerp(c.from, c.control1, t), bc = lerp(c.control1, c.control2, t),
                      cd = lerp(c.control2, c.to, t);
        const QPointF abc = lerp(ab, bc, t), bcd = lerp(bc, cd, t), mid = lerp(abc, bcd, t);
        return keepFirst ? Segment{true, c.from, ab, abc, mid} : Segment{true, mid, bcd, cd, c.to};
    };
    const Segment head = split(s, t1, true);
    return t1 > 0 ? split(head, t0 / t1, false) : head;
}

// The curve parameter at a distance along the segment.
qreal parameterAt(const Segment& s, qreal distance) {
    if (s.length <= 0) return 0;
    if (!s.curve) return std::clamp(distance / s.length, 0.0, 1.0);
    return s.alone().percentAtLength(distance);
}

// The contour between two distances from its own start, as a new subpath.
void appendPiece(QPainterPath& out, const Contour& contour, qreal from, qreal to) {
    if (from >= to) return;
    bool started = false;
    qreal at = 0;
    for (const Segment& s : contour.segments) {
        const qreal segmentEnd = at + s.length;
        if (from < segmentEnd && to > at && s.length > 0) {
            const Segment piece =
                cut(s, parameterAt(s, std::max(from - at, 0.0)), parameterAt(s, std::min(to - at, s.length)));
            if (!started) out.moveTo(piece.from);
            started = true;
            if (piece.curve)
                out.cubicTo(piece.control1, piece.control2, piece.to);
            else
                out.lineTo(piece.to);
        }
        if (to <= segmentEnd) break;
        at = segmentEnd;
    }
}

// The outline between a and b, with 0 <= a <= b <= the total length.
QPainterPath extract(const QList<Contour>& contours, qreal a, qreal b) {
    QPainterPath out;
    qreal c = 0;
    for (const Contour& contour : contours) {
        const qreal d = contour.length;
        if (a < c + d && b > c) appendPiece(out, contour, std::max(a - c, 0.0), std::min(d, b - c));
        if (b <= c + d) break;
        c += d;
    }
    return out;
}

qreal modulo(qreal value, qreal length) {
    const qreal rest = std::fmod(value, length);
    return rest < 0 ? rest + length : rest;
}

}  // namespace

qreal PathExtension::totalLength(const QPainterPath& path) {
    qreal total = 0;
    for (const Contour& contour : contoursOf(path)) total += contour.length;
    return total;
}

QPainterPath PathExtension::getSubPath(const QPainterPath& path, qreal start, qreal end) {
    const QList<Contour> contours = contoursOf(path);
    qreal length = 0;
    for (const Contour& contour : contours) length += contour.length;
    if (!(length > 0)) return {};

    const qreal s = modulo(start, length);
    const qreal e = modulo(end, length);
    if (std::abs(s - e) < 1e-6 && start != end) return path;  // a whole turn
    if (s <= e) return extract(contours, s, e);
    QPainterPath wrapped = extract(contours, s, length);
    wrapped.addPath(extract(contours, 0, e));
    return wrapped;
}
