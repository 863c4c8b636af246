#include "printing/pdf/pdf_document.h"

#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>
#include <cmath>

#include "printing/pdf/pdf_error.h"
#include "printing/pdf/pdf_post_pass.h"

QByteArray PdfDocument::save() const {
    if (isEmpty()) throw PdfError(PdfError::noPages, QStringLiteral("The document has no pages"));

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // One device unit is one point, the unit of the whole layout.
    writer.setResolution(72);
    writer.setTitle(info_.title);
    writer.setCreator(info_.creator);

    std::vector<QSizeF> sizes;
    QPainter painter;
    for (const auto& source : sources_) {
        for (const PdfSheet& sheet : source->layoutSheets(&writer)) {
            // The writer takes whole points: the paper is rounded up here and
            // given its exact size afterwards, by PdfPostPass.
            const QSize whole(int(std::ceil(sheet.size.width())), int(std::ceil(sheet.size.height())));
            writer.setPageLayout(QPageLayout(QPageSize(whole, QString(), QPageSize::ExactMatch),
                                             QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
            if (painter.isActive()) {
                writer.newPage();
            } else if (!painter.begin(&writer)) {
                throw PdfError(PdfError::unfinished, QStringLiteral("The PDF writer cannot start"));
            }
            sheet.paint(painter);
            sizes.push_back(sheet.size);
        }
    }
    painter.end();
    buffer.close();
    return PdfPostPass::finish(bytes, info_, sizes);
}
