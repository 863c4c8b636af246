#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <cstddef>
#include <optional>
#include <utility>

#include "printing/pdf_page_format.h"

// The page format of the app's documents: a plain page format that is equal
// to its own turned copy, with a name and a size text for the settings page,
// a JSON form for the local settings, and the named formats users choose from.
class MyPdfPageFormat : public PdfPageFormat {
public:
    using PdfPageFormat::PdfPageFormat;
    MyPdfPageFormat() = default;
    explicit MyPdfPageFormat(const PdfPageFormat& plain) : PdfPageFormat(plain) {}

    static const MyPdfPageFormat a3;
    static const MyPdfPageFormat a4;
    static const MyPdfPageFormat a5;
    static const MyPdfPageFormat a6;
    static const MyPdfPageFormat letter;
    static const MyPdfPageFormat legal;
    static const MyPdfPageFormat roll57;
    static const MyPdfPageFormat roll80;
    static const MyPdfPageFormat undefined;

    // The named formats, in the order users see them.
    static const QList<std::pair<QString, MyPdfPageFormat>>& values();

    // The first named format equal to this one (in either orientation), else "Standard".
    QString name() const;
    // "21.0 X 30.0 cm": each side in whole centimetres, halves away from zero.
    QString cmSize() const;

    // The six values by their JSON names, in the stored order. An infinite
    // side is null, so roll paper keeps its open length; a margin cannot be
    // infinite and throws std::invalid_argument, as does a value that is no number.
    QList<std::pair<QString, QVariant>> toMap() const;
    // Needs "width" and "height" (null is an infinite side); a margin that
    // is missing or null is 0. Throws std::invalid_argument otherwise.
    static MyPdfPageFormat fromMap(const QVariantMap& map);

    // The same six values as a plain format, which compares by its values only.
    PdfPageFormat toOriginal() const { return PdfPageFormat(*this); }
    MyPdfPageFormat portrait() const;
    MyPdfPageFormat landscape() const;

    // Equal when all six values are, or when the other is this format turned
    // (width and height swapped, the margins where they were).
    bool equals(const PdfPageFormat& other) const override;
    std::size_t hashCode() const;
};

inline std::size_t qHash(const MyPdfPageFormat& format, std::size_t seed = 0) {
    return format.hashCode() ^ seed;
}
