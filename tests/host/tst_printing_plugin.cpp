/*
 * Compares the printing plugin with Qt's print support on a private CUPS server, and checks how a
 * job for an unknown queue fails. The server is started once for both tests and brings its default
 * queue; two more are added with the CUPS command-line tools. Where a private server is not
 * available, the tests are skipped. The plugin answers through coroutine tasks, which the tests
 * wait for while the event loop runs.
 */
#include <QPrinterInfo>
#include <QProcess>
#include <QtTest>
#include <memory>

#include "../support/await_task.h"
#include "../support/private_cups.h"
#include "plugins/printing/printing_plugin_impl.h"

using testing::PrivateCups;

namespace {

// lpadmin reads this file when a queue is added, so without it initTestCase() fails.
constexpr const char* kPdfDriver = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

// The printers as Qt's print support lists them, read on the UI thread.
std::vector<engine::PrinterDescription> listedByQt() {
    std::vector<engine::PrinterDescription> printers;
    // Idle and active printers count as available. QPrinter's remaining state is Error, which
    // makes a stopped queue unavailable.
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        printers.push_back({info.printerName(), info.description(), info.makeAndModel(), info.location(),
                            info.isDefault(),
                            info.state() == QPrinter::Idle || info.state() == QPrinter::Active});
    return printers;
}

// Puts the six fields into one line, so that comparing two string lists covers order and content,
// and a failure shows the differing text. Flags appear as 1 or 0.
QString shown(const engine::PrinterDescription& printer) {
    return QStringLiteral("%1 | %2 | %3 | %4 | default %5 | available %6")
        .arg(printer.id, printer.description, printer.makeAndModel, printer.location)
        .arg(printer.isDefault)
        .arg(printer.isAvailable);
}

}  // namespace

// The printing plugin against a print server of the test's own with three
// queues: the private PDF printer (the default), one with a description and
// a location, and one stopped.
class PrintingPluginTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateCups> cups;
    // Built together with the test object, so before initTestCase() starts the server. The tests
    // question it only afterwards.
    plugins::PrintingPluginImpl plugin;

    // The -h option sends the command to the private server's socket instead of the machine's own
    // print server. Merged channels put the tool's error text into the logged output when it
    // fails.
    bool admin(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, QStringList{"-h", cups->socket()} + arguments);
        const bool done = process.waitForFinished(15000) && process.exitCode() == 0;
        if (!done) qWarning().noquote() << program << arguments << process.readAll();
        return done;
    }

private slots:
    void initTestCase() {
        // A skip in initTestCase() skips the tests of this class too. It comes before the server
        // is created, and cleanupTestCase() then resets an empty pointer, which does nothing.
        if (!PrivateCups::unavailableReason().isEmpty()) QSKIP(qPrintable(PrivateCups::unavailableReason()));
        cups = std::make_unique<PrivateCups>();
        QVERIFY2(cups->failure().isEmpty(), qPrintable(cups->failure()));
        QVERIFY(admin("/usr/sbin/lpadmin", {"-p", "Annex", "-v", "cups-pdf:/Annex", "-P", kPdfDriver, "-D",
                                            "Front desk", "-L", "Ground floor", "-E"}));
        QVERIFY(admin("/usr/sbin/lpadmin",
                      {"-p", "Basement", "-v", "cups-pdf:/Basement", "-P", kPdfDriver, "-E"}));
        // Stopping the queue has to follow lpadmin, whose -E option starts it.
        QVERIFY(admin("/usr/sbin/cupsdisable", {"Basement"}));
    }
    void cleanupTestCase() { cups.reset(); }

    // Qt's print support lists the printers the print dialog knows; the
    // plugin keeps its order and its fields, and answers on the UI loop
    // without holding it: a timer due at once runs before the answer.
    void listsThePrintersAsQtsPrintSupportDoes() {
        QVERIFY(plugin.canListPrinters());
        bool timerRan = false;
        std::optional<bool> timerRanBeforeTheAnswer;
        QTimer::singleShot(0, [&timerRan] { timerRan = true; });
        // The lambda takes its data as parameters because its closure is a temporary that is gone
        // once this statement ends. Captures would dangle when the coroutine resumes, while
        // parameters live in its frame.
        QCoro::Task<std::vector<engine::PrinterDescription>> listing =
            [](engine::PrintingPlugin& printing, const bool* ran,
               std::optional<bool>* noted) -> QCoro::Task<std::vector<engine::PrinterDescription>> {
            QCoro::Task<std::vector<engine::PrinterDescription>> asking = printing.printers();
            std::vector<engine::PrinterDescription> printers = co_await std::move(asking);
            *noted = *ran;
            co_return printers;
        }(plugin, &timerRan, &timerRanBeforeTheAnswer);
        const std::vector<engine::PrinterDescription> listed = testing::awaitTask(std::move(listing));
        QVERIFY(timerRanBeforeTheAnswer.value_or(false));

        QStringList plugins, qts;
        for (const auto& printer : listed) plugins << shown(printer);
        for (const auto& printer : listedByQt()) qts << shown(printer);
        QCOMPARE(plugins, qts);
        QCOMPARE(listed.size(), size_t(3));
        const auto byId = [&](const QString& id) {
            for (const auto& printer : listed)
                if (printer.id == id) return printer;
            return engine::PrinterDescription{};
        };
        QVERIFY(byId(cups->queue()).isDefault);
        QVERIFY(byId(cups->queue()).isAvailable);
        QCOMPARE(byId("Annex").description, QStringLiteral("Front desk"));
        QCOMPARE(byId("Annex").location, QStringLiteral("Ground floor"));
        QVERIFY(!byId("Annex").makeAndModel.isEmpty());
        QVERIFY(!byId("Annex").isDefault);
        // byId() gives an empty description for an unknown id, so the id is checked first to prove
        // that the queue was listed at all.
        QCOMPARE(byId("Basement").id, QStringLiteral("Basement"));
        QVERIFY(!byId("Basement").isAvailable);
    }

    void aJobForAQueueTheServerDoesNotHaveFailsWithItsReason() {
        // The call stands outside the try block: the failure has to arrive through the awaited
        // task, not as an exception from the call itself.
        QCoro::Task<int> sending =
            plugin.printPdf({"NoSuchQueue", "Invoice", QByteArray("%PDF-1.4\n"), {595, 842}});
        try {
            testing::awaitTask(std::move(sending));
            QFAIL("a job for a missing queue went through");
        } catch (const std::runtime_error& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains("NoSuchQueue"), error.what());
        }
    }
};

QTEST_MAIN(PrintingPluginTest)
#include "tst_printing_plugin.moc"
