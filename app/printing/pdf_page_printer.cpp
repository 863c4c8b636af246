/*
 * Renders a PDF page by page into images and paints each one, centred and in proportion, on a
 * sheet of its own. The rendering resolution is capped while the placement uses the printer's own
 * dots, so the painter scales between the two when it draws.
 */
#include "printing/pdf_page_printer.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <stdexcept>

#include "printing/loaded_pdf.h"

void PdfPagePrinter::print(QPrinter& printer, const QByteArray& pdf) {
    LoadedPdf loaded(pdf);
    QPdfDocument& document = loaded.document();
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) throw std::runtime_error("The printer could not start the job");
    const int dotsPerInch = std::min(printer.resolution(), kMaxDotsPerInch);
    const QRectF paper = printer.pageLayout().fullRectPixels(printer.resolution());
    for (int page = 0; page < document.pageCount(); ++page) {
        // The painter opens on the first sheet, so a new one is needed only from the second page
        // on.
        if (page > 0) printer.newPage();
        const QSizeF points = document.pagePointSize(page);
        // A page of 595 by 842 points at 300 dots per inch becomes 2479 by 3508 pixels.
        const QSize dots = (points * dotsPerInch / 72.0).toSize();
        QImage image(dots, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // Qt Pdf renders on a transparent ground.
            QPainter ground(&image);
            ground.drawImage(0, 0, document.render(page, dots));
        }
        QSizeF fitted = points.scaled(paper.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(paper.center());
        painter.drawImage(target, image);
    }
    painter.end();
}
