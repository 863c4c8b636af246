/*
 * Brings PDFs to printers and people, suspending on the event loop while dialogs, the plugin or a
 * worker are busy. The plugin may be absent: listing and the capability question then answer
 * "nothing", while a direct print throws. The dialog path is the long one: a start format is
 * turned into a finite page layout, the user settles the paper, and only then is the document
 * built for the result and painted on a worker. Nothing is kept between calls; each works on its
 * arguments and on the window found by dialogParent.
 */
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
#include "engine/plugins/printing_plugin.h"
#include "printing/loaded_pdf.h"
#include "printing/page_layouts.h"
#include "printing/pdf_page_printer.h"
#include "routing/routing_service.h"
#include "shared/share_dialog.h"
#include "utils/platform_plugins.h"

namespace {

// The size of the first page, for a format with an open side: the document
// built for it decides how long its paper is.
PdfPageFormat firstPageOf(const QByteArray& pdf, const PdfPageFormat& format) {
    // Only the first page is measured. A format 200 wide with an infinite height, whose document
    // came out 200 by 510, becomes 200 by 510 with the four margins unchanged.
    const QSizeF page = LoadedPdf(pdf).pageSize(0);
    return PdfPageFormat(page.width(), page.height(), format.marginTop, format.marginBottom,
                         format.marginLeft, format.marginRight);
}

std::optional<QString> textOrNone(const QString& text) {
    // The plugin's empty strings become absent values, so a printer does not carry a blank model
    // or location.
    if (text.isEmpty()) return std::nullopt;
    return text;
}

Printer printerOf(const engine::PrinterDescription& description) {
    Printer printer;
    printer.url = description.id;
    // A queue without a description is shown under its id, so the name is blank only if the id is
    // too.
    printer.name = description.description.isEmpty() ? description.id : description.description;
    printer.model = textOrNone(description.makeAndModel);
    printer.location = textOrNone(description.location);
    printer.isDefault = description.isDefault;
    printer.isAvailable = description.isAvailable;
    return printer;
}

engine::PrintingPlugin& printingPlugin() {
    engine::PrintingPlugin* plugin = PlatformPlugins::printing();
    // Used where the work cannot go on without the plugin; printers() and canManagePrinters() test
    // the pointer themselves instead of throwing.
    if (!plugin) throw std::runtime_error("The printing plugin is not installed");
    return *plugin;
}

}  // namespace

QCoro::Task<QList<Printer>> PrintingPlatform::printers() {
    QList<Printer> printers;
    if (engine::PrintingPlugin* plugin = PlatformPlugins::printing()) {
        QCoro::Task<std::vector<engine::PrinterDescription>> listing = plugin->printers();
        const std::vector<engine::PrinterDescription> listed = co_await std::move(listing);
        for (const engine::PrinterDescription& description : listed) printers << printerOf(description);
    }
    co_return printers;
}

QCoro::Task<bool> PrintingPlatform::canManagePrinters() {
    const engine::PrintingPlugin* plugin = PlatformPlugins::printing();
    co_return plugin && plugin->canListPrinters();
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
    // A page layout needs two finite sides. For an open side the document is built up front, and
    // the size of its first page gives the dialog a real paper to start from.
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
        // isEquivalentTo compares the sizes and ignores the names, so a paper the printer calls
        // something else still matches. The second argument below sets the minimum margins:
        // passing the present ones keeps the swap from lowering them. Without a match the layout
        // stays as it was.
        if (paper.isEquivalentTo(opened.pageSize())) {
            opened.setPageSize(paper, opened.margins());
            break;
        }
    }
    // The layout must be on the printer before the dialog is created on it. The variable is needed
    // again after closing, when it is compared with what the dialog left on the printer.
    printer->setPageLayout(opened);

    // The parent window may be destroyed while this coroutine waits and takes the dialog with it.
    // The QPointer then turns null, and the delete further down does nothing.
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), dialogParent());
    dialog->setObjectName(QStringLiteral("printDialog"));
    engine::Completer<int> closed;
    // Two signals can end the wait: finished on a normal close, destroyed when the dialog goes
    // away without one, which counts as a cancel. After a normal close the delete below also
    // raises destroyed, but by then the result has been taken.
    QObject::connect(dialog, &QDialog::finished, [closed](int result) mutable { closed.complete(result); });
    QObject::connect(dialog, &QObject::destroyed, [closed]() mutable { closed.complete(QDialog::Rejected); });
    // open() returns at once, so the wait is the co_await below and not a nested event loop.
    dialog->open();
    QCoro::Task<int> closing = closed.future();
    const int result = co_await std::move(closing);
    // The printer outlives the dialog that points at it.
    delete dialog.data();
    // A cancel ends the task normally, so the caller cannot tell it from a finished print.
    if (result != QDialog::Accepted) co_return;

    const MyPdfPageFormat settled = PageLayouts::settled(printer->pageLayout(), opened, start);
    QByteArray bytes;
    // The early bytes exist only for a start with an open side, and serve only if the user left
    // that format as it was. In the other cases the document is built here, after the dialog was
    // accepted, so a cancelled dialog with a finite start costs no build.
    if (built && settled.sameValues(start)) {
        bytes = *built;
    } else {
        QCoro::Task<QByteArray> building = document.bytesFor(settled);
        bytes = co_await std::move(building);
    }
    // Rendered and painted on a worker, which alone holds the printer from
    // here on: Qt paints on a QPrinter from any one thread at a time.
    QCoro::Task<> printing = engine::backgroundTask([printer = std::shared_ptr<QPrinter>(std::move(printer)),
                                                     bytes] { PdfPagePrinter::print(*printer, bytes); });
    co_await std::move(printing);
}

QCoro::Task<> PrintingPlatform::directPrintPdf(Printer printer, QString jobName, QByteArray bytes) {
    // Asked for first, so a missing plugin fails before any work is spent on the PDF.
    engine::PrintingPlugin& plugin = printingPlugin();
    QCoro::Task<QSizeF> reading = engine::backgroundTask([bytes] { return LoadedPdf(bytes).pageSize(0); });
    // The first page's size is sent as the paper of the whole job, whatever sizes later pages
    // have.
    const QSizeF paper = co_await std::move(reading);
    QCoro::Task<int> sending = plugin.printPdf({printer.url, jobName, bytes, paper});
    co_await std::move(sending);
}

QWidget* PrintingPlatform::dialogParent() {
    // The context may be missing or have no widget; both fall through to the active window. That
    // can be null as well, and a dialog then opens without a parent.
    if (const std::optional<MyBuildContext> context = RoutingService::currentContext())
        if (const QWidget* page = context->widget()) return const_cast<QWidget*>(page)->window();
    return QApplication::activeWindow();
}
