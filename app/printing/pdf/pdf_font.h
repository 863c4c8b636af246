#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <optional>

// One font face given as the bytes of its file. The bytes are added to the
// application's fonts once, however often the same bytes come, and texts ask
// for the family they were given explicitly with no merging of other fonts,
// so a document never draws a letter in a font nobody gave it.
class PdfFont {
public:
    // Throws PdfError when the bytes are no font file.
    static PdfFont fromData(const QByteArray& bytes);

    const QString& family() const { return family_; }
    // The face's own weight and style, read from its file.
    int weight() const { return weight_; }
    QFont::Style style() const { return style_; }

    // The face at a size in points, in its own weight unless another is asked.
    QFont font(double pointSize, std::optional<QFont::Weight> weight = std::nullopt) const;

    bool operator==(const PdfFont& other) const = default;

private:
    PdfFont(QString family, int weight, QFont::Style style)
        : family_(std::move(family)), weight_(weight), style_(style) {}

    QString family_;
    int weight_ = QFont::Normal;
    QFont::Style style_ = QFont::StyleNormal;
};
