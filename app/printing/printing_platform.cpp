#include "printing/printing_platform.h"

#include <QApplication>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>
#include <stdexcept>

#include "engine/async/background_task.h"
#include "engine/async/completer.h"
#include "printing/cups_job.h"
#include "printing/loaded_pdf.h"
#include "printing/page_layouts.h"
#include "printing/pdf_page_printer.h"
#include "printing/printer_list.h"
#include "routing/routing_service.h"
#include "shared/share_dialog.h"

namespace {

// The size of the first page, for a format with an open side: the document
// built for it decides how long its paper is.
PdfPageFormat firstPageOf(const QByteArray& pdf, const PdfPageFormat& format) {
    const QSizeF page = LoadedPdf(pdf).pageSize(0);
    return PdfPageFormat(page.width(), page.height(), format.marginTop, format.marginBottom,
                         format.marginLeft, format.marginRight);
}

}  // namespace

QCoro::Task<QList<Printer>> PrintingPlatform::printers() {
    co_return PrinterList::available();
}

QCoro::Task<bool> PrintingPlatform::canManagePrinters() {
    co_return PrinterList::canListPrinters();
}

QCoro::Task<> PrintingPlatform::sharePdf(QByteArray bytes, QString fileName, QString subject, QString body) {
    QCoro::Task<> sharing = ShareDialog::share(
        SharedPdf{std::move(bytes), std::move(fileName), std::move(subject), std::move(body)},
        dialogParent());
    co_await std::move(sharing);
}

QCoro::Task<> PrintingPlatform::layoutPdf(PrintDocument document, MyPdfPageFormat start) {
    std::optional<QByteArray> built;
    PdfPageFormat opening = start;
    if (!PageLayouts::isFinite(start)) {
        QCoro::Task<QByteArray> building = document.bytesFor(start);
        built = co_await std::move(building);
        opening = firstPageOf(*built, start);
    }
    QPageLayout opened = PageLayouts::of(opening);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(document.title);
    // The dialog finds the paper among the printer's own by their exact
    // definitions: start it on the printer's name for the same paper.
    for (const QPageSize& paper : QPrinterInfo(*printer).supportedPageSizes()) {
        if (paper.isEquivalentTo(opened.pageSize())) {
            opened.setPageSize(paper, opened.margins());
            break;
        }
    }
    printer->setPageLayout(opened);

    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), dialogParent());
    dialog->setObjectName(QStringLiteral("printDialog"));
    engine::Completer<int> closed;
    QObject::connect(dialog, &QDialog::finished, [closed](int result) mutable { closed.complete(result); });
    QObject::connect(dialog, &QObject::destroyed, [closed]() mutable { closed.complete(QDialog::Rejected); });
    dialog->open();
    QCoro::Task<int> closing = closed.future();
    const int result = co_await std::move(closing);
    // The printer outlives the dialog that points at it.
    delete dialog.data();
    if (result != QDialog::Accepted) co_return;

    const MyPdfPageFormat settled = PageLayouts::settled(printer->pageLayout(), opened, start);
    QByteArray bytes;
    if (built && settled.sameValues(start)) {
        bytes = *built;
    } else {
        QCoro::Task<QByteArray> building = document.bytesFor(settled);
        bytes = co_await std::move(building);
    }
    PdfPagePrinter::print(*printer, bytes);
}

QCoro::Task<> PrintingPlatform::directPrintPdf(Printer printer, QString jobName, QByteArray bytes) {
    const QString media = CupsJob::mediaOf(LoadedPdf(bytes).pageSize(0));
    QCoro::Task<int> sending = engine::backgroundTask([queue = printer.url, jobName, bytes, media] {
        return CupsJob::submitPdf(queue, jobName, bytes, media);
    });
    co_await std::move(sending);
}

QWidget* PrintingPlatform::dialogParent() {
    if (const std::optional<MyBuildContext> context = RoutingService::currentContext())
        if (const QWidget* page = context->widget()) return const_cast<QWidget*>(page)->window();
    return QApplication::activeWindow();
}
