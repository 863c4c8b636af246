/*
 * Defines the named paper formats and converts formats to display text, to and from a JSON map,
 * and between orientations. An infinite side stands for an open length: the map writes it as null
 * and reads null back as infinity, so roll paper survives the round trip. Equality ignores
 * orientation, and the name lookup and the hash both build on that.
 */
#include "printing/my_pdf_page_format.h"

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kCm = PdfPageFormat::cm;
constexpr double kMm = PdfPageFormat::mm;
constexpr double kInch = PdfPageFormat::inch;

MyPdfPageFormat evenMargins(double width, double height, double margin) {
    return MyPdfPageFormat(width, height, margin, margin, margin, margin);
}

QString wholeCentimetres(double side) {
    if (std::isinf(side)) return QStringLiteral("Infinity");
    return QString::number(std::round(side / kCm), 'f', 1);
}

// The invalid QVariant is the null that readNumber later turns back into infinity.
QVariant sideValue(double side) {
    if (std::isnan(side)) throw std::invalid_argument("a page side must be a number");
    if (std::isinf(side)) return QVariant();
    return side;
}

// An infinite margin cannot use null as a side does, since fromMap reads a null margin as 0.
QVariant marginValue(double margin) {
    if (!std::isfinite(margin)) throw std::invalid_argument("a page margin must be a finite number");
    return margin;
}

// A missing key and a null value both give ifNull; fromMap rules out missing sides beforehand.
double readNumber(const QVariantMap& map, const QString& key, double ifNull) {
    const QVariant value = map.value(key);
    if (!value.isValid() || value.isNull()) return ifNull;
    const int type = value.typeId();
    if (type != QMetaType::Double && type != QMetaType::Float && type != QMetaType::LongLong &&
        type != QMetaType::Int)
        throw std::invalid_argument(
            QStringLiteral("\"%1\" of a page format must be a number").arg(key).toStdString());
    return value.toDouble();
}

}  // namespace

const MyPdfPageFormat MyPdfPageFormat::a3 = evenMargins(29.7 * kCm, 42.0 * kCm, 2.0 * kCm);
const MyPdfPageFormat MyPdfPageFormat::a4 = evenMargins(21.0 * kCm, 29.7 * kCm, 2.0 * kCm);
const MyPdfPageFormat MyPdfPageFormat::a5 = evenMargins(14.8 * kCm, 21.0 * kCm, 2.0 * kCm);
const MyPdfPageFormat MyPdfPageFormat::a6 = evenMargins(105 * kMm, 148 * kMm, 1.0 * kCm);
const MyPdfPageFormat MyPdfPageFormat::letter = evenMargins(8.5 * kInch, 11.0 * kInch, 1.0 * kInch);
const MyPdfPageFormat MyPdfPageFormat::legal = evenMargins(8.5 * kInch, 14.0 * kInch, 1.0 * kInch);
const MyPdfPageFormat MyPdfPageFormat::roll57 = evenMargins(57 * kMm, kInfinity, 5 * kMm);
const MyPdfPageFormat MyPdfPageFormat::roll80 = evenMargins(80 * kMm, kInfinity, 5 * kMm);
const MyPdfPageFormat MyPdfPageFormat::undefined = evenMargins(kInfinity, kInfinity, 0);

// Filled on the first call by copying the constants above, so that call must come after they are
// initialised. The order also decides which name wins in name().
const QList<std::pair<QString, MyPdfPageFormat>>& MyPdfPageFormat::values() {
    static const QList<std::pair<QString, MyPdfPageFormat>> named = {
        {QStringLiteral("A3"), a3},
        {QStringLiteral("A4"), a4},
        {QStringLiteral("A5"), a5},
        {QStringLiteral("A6"), a6},
        {QStringLiteral("Letter"), letter},
        {QStringLiteral("Legal"), legal},
        {QStringLiteral("Roll57"), roll57},
        {QStringLiteral("Roll80"), roll80},
        {QStringLiteral("Undefined"), undefined},
    };
    return named;
}

// A turned A4 is still "A4", but an A4 with other margins is "Standard", because equals() compares
// margins too.
QString MyPdfPageFormat::name() const {
    for (const auto& [name, format] : values())
        if (format.equals(*this)) return name;
    return QStringLiteral("Standard");
}

QString MyPdfPageFormat::cmSize() const {
    return wholeCentimetres(width) + QStringLiteral(" X ") + wholeCentimetres(height) + QStringLiteral(" cm");
}

QList<std::pair<QString, QVariant>> MyPdfPageFormat::toMap() const {
    return {{QStringLiteral("width"), sideValue(width)},
            {QStringLiteral("height"), sideValue(height)},
            {QStringLiteral("marginBottom"), marginValue(marginBottom)},
            {QStringLiteral("marginLeft"), marginValue(marginLeft)},
            {QStringLiteral("marginRight"), marginValue(marginRight)},
            {QStringLiteral("marginTop"), marginValue(marginTop)}};
}

MyPdfPageFormat MyPdfPageFormat::fromMap(const QVariantMap& map) {
    // A side that is present but null passes and becomes infinite; an absent one is refused, so a
    // forgotten side is not taken for roll paper.
    for (const char* side : {"width", "height"})
        if (!map.contains(QLatin1String(side)))
            throw std::invalid_argument(std::string("a page format needs \"") + side + "\"");
    // The constructor takes top, bottom, left, right, which is not the order toMap() writes.
    return MyPdfPageFormat(
        readNumber(map, QStringLiteral("width"), kInfinity),
        readNumber(map, QStringLiteral("height"), kInfinity), readNumber(map, QStringLiteral("marginTop"), 0),
        readNumber(map, QStringLiteral("marginBottom"), 0), readNumber(map, QStringLiteral("marginLeft"), 0),
        readNumber(map, QStringLiteral("marginRight"), 0));
}

// A square page comes back unchanged. On a turn the margins keep their names: the top margin stays
// at the top.
MyPdfPageFormat MyPdfPageFormat::portrait() const {
    if (height >= width) return *this;
    return MyPdfPageFormat(height, width, marginTop, marginBottom, marginLeft, marginRight);
}

MyPdfPageFormat MyPdfPageFormat::landscape() const {
    if (width >= height) return *this;
    return MyPdfPageFormat(height, width, marginTop, marginBottom, marginLeft, marginRight);
}

bool MyPdfPageFormat::equals(const PdfPageFormat& other) const {
    if (sameValues(other)) return true;
    // The turned case compares exactly, without tolerance, so sizes that come back rounded from
    // elsewhere must be matched to a named format first.
    return other.width == height && other.height == width && other.marginTop == marginTop &&
           other.marginBottom == marginBottom && other.marginLeft == marginLeft &&
           other.marginRight == marginRight;
}

// XOR does not depend on order, so a format and its turned copy hash alike, as equals() requires.
// Four equal margins cancel out, which leaves A4 and its like told apart by their sides alone.
std::size_t MyPdfPageFormat::hashCode() const {
    const std::hash<double> hash;
    return hash(width) ^ hash(height) ^ hash(marginTop) ^ hash(marginBottom) ^ hash(marginLeft) ^
           hash(marginRight);
}
