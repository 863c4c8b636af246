/*
 * Runs documents through the printing service and judges them by what comes out. A recording
 * builder writes a small PDF for the page format it is given and notes the request, so a test can
 * tell whether a document was built and for which paper. Output of the print server is read back
 * with pdfinfo and compared by page count and paper size. The server lives for the whole class and
 * keeps earlier output, so tests count its files before printing. Where a dialog opens, the task
 * is started, the dialog driven, and then the task awaited.
 */
#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QtTest>
#include <cmath>
#include <memory>

#include "../../support/await_task.h"
#include "../../support/desktop_share.h"
#include "../../support/language_switch.h"
#include "../../support/printing_plugin_in_place.h"
#include "../../support/private_cups.h"
#include "printing/page_layouts.h"
#include "printing/printing_platform.h"
#include "printing/printing_service.h"
#include "services/app_services.h"
#include "shared/share_dialog.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"

// Lets the test tables carry a page format: QFETCH takes its columns out of QVariants, which need
// the type registered.
Q_DECLARE_METATYPE(MyPdfPageFormat)

namespace {

// How long an open side of roll paper comes out in the test documents.
constexpr double kRollLength = 400;

// A small real document: a numbered line on each page, pages of the format.
QByteArray writeDocument(const MyPdfPageFormat& format, int pages) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots an inch one painter unit is one PDF point, so the text below starts 20 points
    // from the left edge with its baseline 40 points down.
    writer.setResolution(72);
    PdfPageFormat paper = format;
    // A page cannot be infinitely high. Roll paper gets a fixed length here, and the roll row of
    // the direct print table expects that same length back from the printer.
    if (std::isinf(paper.height)) paper.height = kRollLength;
    writer.setPageLayout(PageLayouts::of(paper));
    // Has to follow setPageLayout, since a page layout carries margins of its own. With none left,
    // the painter's origin is the corner of the paper.
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        // The writer already stands on its first page, so three pages take two calls. A call for
        // page 1 as well would leave a blank sheet in front and spoil the page counts.
        if (page > 1) writer.newPage();
        painter.drawText(QPointF(20, 40), QStringLiteral("Page %1 of %2").arg(page).arg(pages));
    }
    // Ending the painter completes the PDF in the buffer; bytes read before this would lack the
    // end of the file.
    painter.end();
    return buffer.data();
}

// A document's builder that tells what it was asked for and what it gave.
struct RecordingBuilder {
    // The number of pages is fixed per recorder, while the format comes from the service with each
    // request.
    explicit RecordingBuilder(int pages = 1) : pages(pages) {}

    int pages;
    // One entry per request, in order. An empty list proves that the service never built the
    // document, a size of one that it did not build it twice.
    QList<MyPdfPageFormat> asked;
    // Holds the bytes of the latest request alone, for comparing with a file the service saved.
    QByteArray built;

    // The returned function keeps a pointer to this recorder, so the recorder must outlive every
    // task that may still call it. The tests declare it before they start such a task.
    PrintDocument::Builder builder() {
        return [this](MyPdfPageFormat format) -> QCoro::Task<QByteArray> {
            asked << format;
            built = writeDocument(format, pages);
            // Returned as a copy: the task would take the member's bytes.
            QByteArray bytes = built;
            co_return bytes;
        };
    }
};

// What pdfinfo tells of a printed file: its pages and the first page's size
// as it shows, turned by the page's rotation.
struct PrintedFile {
    int pages = 0;
    QSizeF size;
    QString info;
};

// Needs the pdfinfo tool on the path. If it does not start or a pattern finds nothing, the
// captures are empty and convert to zero, so the caller's checks on pages and size fail, with the
// tool's own output in info to show why.
PrintedFile readPrinted(const QString& path) {
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {path});
    pdfinfo.waitForFinished(10000);
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    PrintedFile printed;
    printed.info = info + QString::fromUtf8(pdfinfo.readAllStandardError());
    printed.pages = QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1).toInt();
    const auto size = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(info);
    printed.size = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    const int rotation = QRegularExpression("Page rot:\\s+(\\d+)").match(info).captured(1).toInt();
    // pdfinfo gives the size before rotation. At 90 or 270 degrees the remainder is 90 and the
    // sides swap: 842 x 595 turned by 90 counts as 595 x 842. At 0 or 180 they stay.
    if (rotation % 180 == 90) printed.size.transpose();
    return printed;
}

// The paper, upright or turned: a wide page may reach the printer turned
// onto upright paper. The print server works in whole points or hundredths
// of millimetres.
bool nearSize(const QSizeF& printed, double width, double height) {
    // For an expected side of 595.3 this takes 593.8 to 596.8, which absorbs rounding to whole
    // points yet still tells A4 from Letter, whose width is 612.
    auto near = [](double a, double b) { return std::abs(a - b) <= 1.5; };
    return (near(printed.width(), width) && near(printed.height(), height)) ||
           (near(printed.width(), height) && near(printed.height(), width));
}

// Joins the labels of all cards now shown, so a test can look for a message without knowing which
// card or label holds it.
QString bannerText(ToastHost* host) {
    QStringList texts;
    for (ToastCard* card : host->cards())
        for (QLabel* label : card->findChildren<QLabel*>()) texts << label->text();
    return texts.join(" | ");
}

template <class Dialog>
Dialog* waitForDialog() {
    // Waiting through qWaitFor keeps the event loop turning, which lets a task already started go
    // on to open its dialog. After ten seconds without a visible one the result is null, so
    // callers check it before use.
    Dialog* found = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible())
                    found = dialog;
            return found != nullptr;
        },
        10000);
    return shown ? found : nullptr;
}

}  // namespace

// The three ways out of a document, against a print server of the test's
// own with a PDF printer: direct print, the print dialog, and share.
class PrintingOutputTest : public QObject {
    Q_OBJECT

    testing::LanguageSwitch languages;
    // Made once in initTestCase and shared by all tests, so the files it has printed add up from
    // one test to the next.
    std::unique_ptr<testing::PrivateCups> cups;
    testing::PrintingPluginInPlace printing;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<QWidget> window;
    QTemporaryDir dir;

    // A server that cannot be had on this machine is recorded as a skip, one that reports a
    // failure as a failed test with its reason.
    void requireServer() {
        if (!testing::PrivateCups::unavailableReason().isEmpty())
            QSKIP(qPrintable(testing::PrivateCups::unavailableReason()));
        QVERIFY2(cups->failure().isEmpty(), qPrintable(cups->failure()));
    }

    // Finds the test's queue by url, not by display name. If the platform does not list it the
    // result is an empty Printer, whose url then differs from the queue's name.
    Printer testPrinter() {
        const QList<Printer> printers = testing::awaitTask(PrintingPlatform::printers());
        for (const Printer& printer : printers)
            if (printer.url == cups->queue()) return printer;
        return {};
    }

private slots:
    void initTestCase() {
        // The tests compare banner texts word for word, in English.
        languages.use("en");
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        // Before anything asks Qt for printers.
        cups = std::make_unique<testing::PrivateCups>();
    }

    // Runs before each test and each data row, so a printer or format chosen in one does not reach
    // the next through the services. The toast host must be on the window before a test reads
    // banners from it.
    void init() {
        services = std::make_unique<AppServices>();
        window = std::make_unique<QWidget>();
        window->resize(900, 600);
        ToastHost::install(window.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
    }

    void cleanup() {
        // Reverse order of init: the widgets go while the services still exist.
        window.reset();
        services.reset();
    }

    void cleanupTestCase() { cups.reset(); }

    void thePlatformListsTheServersPrinters() {
        requireServer();
        QVERIFY(testing::awaitTask(PrintingService::instance().canManagePrinters()));
        const Printer printer = testPrinter();
        QCOMPARE(printer.url, cups->queue());
        QVERIFY(!printer.name.isEmpty());
        QVERIFY(printer.isDefault);
        QVERIFY(printer.isAvailable);
    }

    void directPrintWithoutAPrinterWarnsAndFailsWhileShareStillWrites_data() {
        QTest::addColumn<bool>("noneWritten");
        // The first row leaves the printer setting without any value, the second writes an
        // explicit none. Both must end in the same warning and the same error.
        QTest::newRow("no printer chosen yet") << false;
        QTest::newRow("none chosen") << true;
    }

    void directPrintWithoutAPrinterWarnsAndFailsWhileShareStillWrites() {
        QFETCH(bool, noneWritten);
        testing::DesktopShare share;
        PrintingService& service = PrintingService::instance();
        if (noneWritten) service.printer.add(std::nullopt);
        RecordingBuilder document;
        try {
            testing::awaitTask(service.directPrint({"Invoice_#1", std::nullopt, document.builder()}));
            QFAIL("direct print without a printer went through");
        } catch (const std::runtime_error& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("No printer selected"));
        }
        QVERIFY(
            bannerText(ToastHost::installed()).contains("There is no printer selected, please select one"));
        // The printer is checked before the document is built, so a print that cannot go ahead
        // costs no build.
        QVERIFY(document.asked.isEmpty());

        // A5 differs from the initial A4, so the format recorded below can only have come from
        // this setting.
        service.pageFormat.add(MyPdfPageFormat::a5);
        // Kept unfinished while the dialog is driven below, and awaited once the dialog has been
        // closed.
        QCoro::Task<> sharing = service.share({"Invoice_#1", std::nullopt, document.builder()});
        auto* dialog = waitForDialog<ShareDialog>();
        QVERIFY(dialog);
        dialog->saveButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return dialog->fileDialog() && dialog->fileDialog()->isVisible(); }));
        // The directory is shared by both rows. A name for each row keeps the file of the first
        // from passing as the result of the second.
        const QString path = dir.filePath(noneWritten ? "none.pdf" : "unset.pdf");
        dialog->fileDialog()->selectFile(path);
        // QFileDialog declares accept as protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(dialog->fileDialog(), "accept");
        QVERIFY(dialog->savedPath());
        dialog->closeButton()->click();
        testing::awaitTask(std::move(sharing));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // One build serves the dialog and the saved file, and the file holds exactly the bytes of
        // that build.
        QCOMPARE(document.asked.size(), 1);
        QCOMPARE(saved.readAll(), document.built);
        QCOMPARE(document.asked.size(), 1);
        QVERIFY(document.asked[0].sameValues(MyPdfPageFormat::a5));
    }

    void directPrintSendsTheDocumentToTheChosenQueue_data() {
        QTest::addColumn<MyPdfPageFormat>("format");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("bytesGiven");
        // The expected paper is in points, and its sides may come back in either order: A5
        // landscape passes as 595.3 x 419.5 or as 419.5 x 595.3.
        QTest::addColumn<QSizeF>("paper");
        QTest::newRow("A4, two pages") << MyPdfPageFormat::a4 << 2 << false << QSizeF(595.3, 841.9);
        QTest::newRow("A5 landscape")
            << MyPdfPageFormat::a5.landscape() << 1 << false << QSizeF(595.3, 419.5);
        QTest::newRow("roll paper") << MyPdfPageFormat::roll80 << 1 << false << QSizeF(226.8, kRollLength);
        QTest::newRow("bytes built before, three pages")
            << MyPdfPageFormat::letter << 3 << true << QSizeF(612, 792);
    }

    void directPrintSendsTheDocumentToTheChosenQueue() {
        requireServer();
        QFETCH(MyPdfPageFormat, format);
        QFETCH(int, pages);
        QFETCH(bool, bytesGiven);
        QFETCH(QSizeF, paper);
        PrintingService& service = PrintingService::instance();
        service.printer.add(testPrinter());
        service.pageFormat.add(format);
        RecordingBuilder document(pages);
        std::optional<QByteArray> given;
        if (bytesGiven) given = writeDocument(format, pages);
        // Files of earlier tests are still there, so the job is known by the count going up by
        // one. With 3 files before, the wait is for the fourth, and the last one is then read.
        const int before = cups->printedFiles().size();

        testing::awaitTask(service.directPrint({"Invoice_#2", given, document.builder()}));
        QVERIFY2(cups->waitForPrinted(before + 1), qPrintable(cups->errorLog().right(3000)));
        const PrintedFile printed = readPrinted(cups->printedFiles().last());
        QCOMPARE(printed.pages, pages);
        QVERIFY2(nearSize(printed.size, paper.width(), paper.height()), qPrintable(printed.info));
        // Bytes handed over with the document are printed as they are, and the builder is left
        // alone. Otherwise it is asked once, for the format in the settings.
        if (bytesGiven) {
            QVERIFY(document.asked.isEmpty());
        } else {
            QCOMPARE(document.asked.size(), 1);
            QVERIFY(document.asked[0].sameValues(format));
        }
    }

    void directPrintToAQueueTheServerDoesNotHaveFails() {
        requireServer();
        PrintingService& service = PrintingService::instance();
        Printer gone;
        // The url is what addresses a queue, as testPrinter shows. The error has to carry it so
        // that the missing queue can be told from the message.
        gone.url = "NoSuchQueue";
        gone.name = "Gone";
        service.printer.add(gone);
        RecordingBuilder document;
        try {
            testing::awaitTask(service.directPrint({"Invoice_#3", std::nullopt, document.builder()}));
            QFAIL("a job for a missing queue went through");
        } catch (const std::runtime_error& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains("NoSuchQueue"), error.what());
        }
    }

    // Qt's dialog settles on the chosen printer's own default paper (A4 for
    // the PDF printer); the document is built for what the dialog settled.
    void aDocumentWithNoPagesIsRefused() {
        requireServer();
        // A PDF with a catalog and a page tree, but no Kids and a Count of 0. It is given as ready
        // bytes, which is why the builder stays empty in both calls.
        const QByteArray noPages(
            "%PDF-1.4\n1 0 obj <</Type /Catalog /Pages 2 0 R>> endobj\n"
            "2 0 obj <</Type /Pages /Kids [] /Count 0>> endobj\n"
            "trailer <</Root 1 0 R>>\n%%EOF\n");
        PrintingService& service = PrintingService::instance();
        service.printer.add(testPrinter());
        const int before = cups->printedFiles().size();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 testing::awaitTask(service.share({"Invoice_#6", noPages, {}})));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 testing::awaitTask(service.directPrint({"Invoice_#6", noPages, {}})));
        QVERIFY(!window->findChild<ShareDialog*>());
        // A job that must not arrive gives nothing to wait for. The pause lets one sent by mistake
        // show up before the files are counted.
        QTest::qWait(200);
        QCOMPARE(cups->printedFiles().size(), before);
    }

    void layoutPrintOpensThePrintDialogAndBuildsForItsPaper() {
        requireServer();
        PrintingService& service = PrintingService::instance();
        // Four different margins, so that a mixed-up or dropped side shows in the format the
        // builder is asked for.
        const MyPdfPageFormat start(MyPdfPageFormat::a5.width, MyPdfPageFormat::a5.height, 30, 31, 32, 33);
        service.pageFormat.add(start);
        RecordingBuilder document(2);
        const int before = cups->printedFiles().size();
        QCoro::Task<> printing = service.layoutPrint({"Certificate_#4", std::nullopt, document.builder()});
        auto* dialog = waitForDialog<QPrintDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->printer()->pageLayout().pageSize().id(), QPageSize::A5);
        QCOMPARE(dialog->printer()->docName(), QStringLiteral("Certificate_#4"));
        // Opening the dialog builds nothing yet, because the paper can still change until it is
        // accepted.
        QVERIFY(document.asked.isEmpty());
        QMetaObject::invokeMethod(dialog, "accept");
        testing::awaitTask(std::move(printing), std::chrono::seconds(60));

        // The expected format and printed size below rest on the queue's default being A4, so that
        // is checked first.
        const QPageSize paper = QPrinterInfo::printerInfo(cups->queue()).defaultPageSize();
        QCOMPARE(paper.id(), QPageSize::A4);
        QCOMPARE(document.asked.size(), 1);
        // The named paper's exact sides, the margins of the setting.
        QVERIFY(document.asked[0].sameValues(
            MyPdfPageFormat(MyPdfPageFormat::a4.width, MyPdfPageFormat::a4.height, 30, 31, 32, 33)));
        QVERIFY2(cups->waitForPrinted(before + 1), qPrintable(cups->errorLog().right(3000)));
        const PrintedFile printed = readPrinted(cups->printedFiles().last());
        QCOMPARE(printed.pages, 2);
        QVERIFY2(nearSize(printed.size, 595.3, 841.9), qPrintable(printed.info));
    }

    // The pages are rendered and painted off the UI thread: a timer due at
    // once, set as the accepted dialog asks for the document, runs before a
    // long print ends, and the print is whole.
    void aLongPrintLeavesTheUiThreadFree() {
        requireServer();
        PrintingService& service = PrintingService::instance();
        service.pageFormat.add(MyPdfPageFormat::a4);
        // Enough pages to keep the print busy for a while; with a single short page the order of
        // timer and end would say little.
        RecordingBuilder document(20);
        bool timerRan = false;
        // Empty means the print never reached its end, false that it ended before the timer ran.
        // The two get separate checks below.
        std::optional<bool> timerRanBeforeTheEnd;
        // Wraps the recorder's builder to start the timer at the moment the document is asked for.
        // The timer can fire only when control returns to the event loop, so it measures whether
        // that happens during the print.
        PrintDocument::Builder build = [&timerRan, built = document.builder()](MyPdfPageFormat format) {
            QTimer::singleShot(0, [&timerRan] { timerRan = true; });
            return built(format);
        };
        const int before = cups->printedFiles().size();
        // The lambda is a temporary that is gone while its coroutine still runs, so everything
        // comes in as parameters, which live in the coroutine's frame; captures would dangle. It
        // notes the flag right as the print ends, because the loop in awaitTask could run the
        // timer later and hide a blocked thread.
        QCoro::Task<> printing = [](QCoro::Task<> print, const bool* ran,
                                    std::optional<bool>* noted) -> QCoro::Task<> {
            co_await std::move(print);
            *noted = *ran;
        }(service.layoutPrint({"Certificate_#7", std::nullopt, build}), &timerRan, &timerRanBeforeTheEnd);
        auto* dialog = waitForDialog<QPrintDialog>();
        QVERIFY(dialog);
        QMetaObject::invokeMethod(dialog, "accept");
        testing::awaitTask(std::move(printing), std::chrono::seconds(120));

        QCOMPARE(document.asked.size(), 1);
        QVERIFY(timerRanBeforeTheEnd.has_value());
        QVERIFY2(*timerRanBeforeTheEnd, "the UI thread was held until the print ended");
        // Allows the server two minutes, in milliseconds, for the twenty pages.
        QVERIFY2(cups->waitForPrinted(before + 1, 120000), qPrintable(cups->errorLog().right(3000)));
        QCOMPARE(readPrinted(cups->printedFiles().last()).pages, 20);
    }

    void aCancelledPrintDialogPrintsNothing() {
        requireServer();
        PrintingService& service = PrintingService::instance();
        RecordingBuilder document;
        const int before = cups->printedFiles().size();
        QCoro::Task<> printing = service.layoutPrint({"Invoice_#5", std::nullopt, document.builder()});
        auto* dialog = waitForDialog<QPrintDialog>();
        QVERIFY(dialog);
        dialog->reject();
        // Cancelling is a normal end: the task finishes without an exception, and neither a build
        // nor a job follows.
        testing::awaitTask(std::move(printing));
        QVERIFY(document.asked.isEmpty());
        QCOMPARE(cups->printedFiles().size(), before);
    }
};

// The dialogs and the toast window are widgets, so this test needs the full QApplication that
// QTEST_MAIN creates.
QTEST_MAIN(PrintingOutputTest)
#include "tst_printing_output.moc"
