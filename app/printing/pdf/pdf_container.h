#pragma once

#include <QColor>
#include <QMarginsF>
#include <optional>

#include "printing/pdf/pdf_element.h"

struct PdfBorder {
    double width = 0;
    QColor color = Qt::black;
};

struct PdfContainerOptions {
    // A fixed size, within what the parent allows.
    std::optional<double> width{};
    std::optional<double> height{};
    // Inside the border, around the child.
    QMarginsF padding{};
    // Outside the background and border.
    QMarginsF margin{};
    // No background when invalid.
    QColor color{};
    PdfBorder border{};
    double radius = 0;
    // When set, the container fills the space it is given and places its
    // child there; left and right flip on a right-to-left page unless
    // Qt::AlignAbsolute is given, as in Qt's own layouts.
    std::optional<Qt::Alignment> alignment{};
};

// A box around one child, or an empty box: padding, a fixed size, a
// background with an optional border and rounded corners, and an alignment.
class PdfContainer : public PdfElement {
public:
    PdfContainer(PdfWidget child, PdfContainerOptions options);

    PdfLayout layout(const PdfConstraints& constraints, const PdfContext& context) const override;

private:
    PdfWidget child_;
    PdfContainerOptions options_;
};

inline PdfWidget pdfContainer(PdfContainerOptions options, PdfWidget child = nullptr) {
    return std::make_shared<PdfContainer>(std::move(child), std::move(options));
}
inline PdfWidget pdfPadding(QMarginsF padding, PdfWidget child) {
    return pdfContainer({.padding = padding}, std::move(child));
}
// A gap of a fixed size, or a child kept to that size.
inline PdfWidget pdfSizedBox(std::optional<double> width, std::optional<double> height,
                             PdfWidget child = nullptr) {
    return pdfContainer({.width = width, .height = height}, std::move(child));
}
