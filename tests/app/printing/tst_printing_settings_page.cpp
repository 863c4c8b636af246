/*
 * Each test starts new services on a settings file of its own, feeds values to the printing
 * service or taps tiles in a sheet, and reads the outcome from the page's tiles and bars. The
 * print server lives for the whole run, while settings.ini is removed before each test and the
 * window and services are dropped after it. A test has to call open() before it touches page or
 * service(). Calling open() again within a test acts as a restart, because the settings file is
 * kept.
 */
#include <QStandardPaths>
#include <QtTest>
#include <memory>

#include "../../support/printing_plugin_in_place.h"
#include "../../support/private_cups.h"
#include "engine/local_settings.h"
#include "pages/settings/printing_settings_page.h"
#include "pages/settings/printing_sheet.h"
#include "pages/settings/printing_tile.h"
#include "pages/settings/settling_bar.h"
#include "printing/printing_service.h"
#include "services/app_services.h"
#include "utils/assets.h"

using testing::PrivateCups;

namespace {

// An event handled in one round may queue another, hence five. processEvents() does not wait, so
// anything that needs time to pass, such as an animation, needs a QTRY macro instead.
void drainLoop() {
    for (int pass = 0; pass < 5; ++pass) QCoreApplication::processEvents();
}

// The tests index the result, so they rely on the tiles coming in list order: in the format sheet
// at(1) is A4 and at(6) is Roll57.
QList<PrintingTile*> tilesOf(const PrintingSheet* sheet) {
    return sheet->list()->findChildren<PrintingTile*>();
}

QStringList selectedTitles(const PrintingSheet* sheet) {
    QStringList titles;
    for (const PrintingTile* tile : tilesOf(sheet))
        if (tile->look().selected) titles << tile->title();
    return titles;
}

}  // namespace

// The printing settings page on the printing service of a fresh run, with
// the printers of a print server of the test's own.
class PrintingSettingsPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateCups> cups;
    testing::PrintingPluginInPlace printing;
    QTemporaryDir dir;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<QWidget> window;
    QPointer<PrintingSettingsPage> page;

    // A new run of the services on the same settings, and the page shown.
    void open() {
        // Both are dropped by hand before the new ones are made: assignment alone would build the
        // new services while the old ones still exist, and the page has to go before the service
        // it was given.
        window.reset();
        services.reset();
        services = std::make_unique<AppServices>();
        openPage();
    }
    void openPage() {
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        page = new PrintingSettingsPage("printing", PrintingService::instance(), window.get());
        page->resize(window->size());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    PrintingService& service() { return PrintingService::instance(); }
    // A closed sheet may still be a child of the window, so visibility decides. The tests read
    // null as "closed".
    PrintingSheet* openSheet(const char* name) const {
        for (auto* sheet : window->findChildren<PrintingSheet*>(name))
            if (sheet->isVisible()) return sheet;
        return nullptr;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        Assets::setRoot(TAVOK_SOURCE_ASSETS);
        if (!PrivateCups::unavailableReason().isEmpty()) QSKIP(qPrintable(PrivateCups::unavailableReason()));
        cups = std::make_unique<PrivateCups>();
        QVERIFY2(cups->failure().isEmpty(), qPrintable(cups->failure()));
    }
    void init() {
        // Removed before the new IniSettings is made, so that it starts empty. For the first test
        // there is no file yet, and the failed removal does no harm.
        QFile::remove(dir.filePath("settings.ini"));
        engine::LocalSettings::setInstance(
            std::make_shared<engine::IniSettings>(dir.filePath("settings.ini")));
    }
    void cleanup() {
        window.reset();
        services.reset();
    }
    void cleanupTestCase() { cups.reset(); }

    void firstRunShowsTheNoPrinterTileUnderARunningBar() {
        open();
        drainLoop();
        // No value yet and the value none show the same tile, so only the bar tells the two apart.
        QVERIFY(!service().printer.hasValue());
        QCOMPARE(page->printerTile()->objectName(), QStringLiteral("noPrinterTile"));
        QVERIFY(!page->printerTile()->look().selected);
        QVERIFY(page->printerBar()->waiting());
        QTRY_COMPARE(page->printerBar()->opacity(), 1.0);
        PrintingSheet* sheet = page->pickFormat();
        QVERIFY(sheet->bar()->waiting());
        sheet->reject();
        // A value, none included, settles the bar.
        service().printer.add(std::nullopt);
        QTRY_VERIFY(!page->printerBar()->waiting());
        QCOMPARE(page->printerTile()->objectName(), QStringLiteral("noPrinterTile"));
    }

    void pageSizeFollowsTheFormatInEitherOrientation() {
        open();
        service().pageFormat.add(MyPdfPageFormat::a4.landscape());
        // A4 on its side is 29.7 by 21.0 cm, so the subtitle shows a rounded width, 30.0, with the
        // longer side first.
        QTRY_COMPARE(page->formatTile()->subtitle(), QStringLiteral("30.0 X 21.0 cm"));
        QCOMPARE(page->formatTile()->title(), QStringLiteral("A4"));
        QVERIFY(page->formatTile()->look().selected);
        PrintingSheet* sheet = page->pickFormat();
        QTRY_VERIFY(openSheet("formatSheet"));
        QStringList titles;
        for (const PrintingTile* tile : tilesOf(sheet)) titles << tile->title();
        QCOMPARE(titles,
                 (QStringList{"A3", "A4", "A5", "A6", "Letter", "Legal", "Roll57", "Roll80", "Undefined"}));
        QCOMPARE(selectedTitles(sheet), QStringList{"A4"});
        // The mark of the chosen tile scales in, with the tiles' entrance.
        QTRY_VERIFY(tilesOf(sheet).at(1)->markScale() >= 1.0);
        QTRY_COMPARE(tilesOf(sheet).last()->entrance(), 1.0);
    }

    void choosingRollPaperInTheSheetMakesItCurrent() {
        open();
        service().pageFormat.add(MyPdfPageFormat::a5);
        PrintingSheet* sheet = page->pickFormat();
        QTRY_VERIFY(openSheet("formatSheet"));
        // Counting from zero in the title list of the test above, 6 is Roll57. Emitting the signal
        // stands in for a click and needs no mouse position.
        emit tilesOf(sheet).at(6)->tapped();
        QTRY_VERIFY(!openSheet("formatSheet"));
        QTRY_COMPARE(page->formatTile()->title(), QStringLiteral("Roll57"));
        QCOMPARE(page->formatTile()->subtitle(), QStringLiteral("6.0 X Infinity cm"));
        // Roll paper is stored with its open side, so it comes back.
        open();
        // page now points to the new page, and sheet went with the old window. No format was added
        // since, so the title can only come from the stored one.
        drainLoop();
        QTRY_COMPARE(page->formatTile()->title(), QStringLiteral("Roll57"));
    }

    void choosingAPrinterInTheSheetClosesItAndShowsThePrinterMarked() {
        open();
        QTRY_VERIFY(!page->printers().isEmpty());
        // A copy, so the comparisons after the tap hold even if the page's list is refreshed
        // meanwhile.
        const Printer listed = page->printers().first();
        QCOMPARE(listed.url, cups->queue());
        PrintingSheet* sheet = page->pickPrinter();
        QTRY_VERIFY(openSheet("printerSheet"));
        QCOMPARE(tilesOf(sheet).size(), page->printers().size());
        // Being the system default gives a printer its badge but does not select it.
        QVERIFY(selectedTitles(sheet).isEmpty());
        // The test server's printer is its default one.
        QCOMPARE(tilesOf(sheet).first()->look().badge, QStringLiteral("System default"));
        emit tilesOf(sheet).first()->tapped();
        QTRY_VERIFY(!openSheet("printerSheet"));
        QTRY_COMPARE(page->printerTile()->title(), listed.name);
        QVERIFY(page->printerTile()->look().selected);
        QCOMPARE(page->printerTile()->look().badge, QStringLiteral("System default"));
        QCOMPARE(engine::LocalSettings::instance().value(PrintingService::kPrinterKey).toString(),
                 listed.toJson());
        QTRY_COMPARE(page->printerTile()->markScale(), 1.0);
    }

    void aSelectedPrinterNoLongerListedShowsInTheSectionOnly() {
        open();
        Printer gone;
        gone.url = "gone";
        gone.name = "Back office";
        service().printer.add(gone);
        // The real list has to be in first; with an empty one, the missing mark in the sheet would
        // prove nothing.
        QTRY_VERIFY(!page->printers().isEmpty());
        QTRY_COMPARE(page->printerTile()->title(), QStringLiteral("Back office"));
        QCOMPARE(page->printerTile()->subtitle(), QStringLiteral("gone"));
        PrintingSheet* sheet = page->pickPrinter();
        QTRY_VERIFY(openSheet("printerSheet"));
        QVERIFY(selectedTitles(sheet).isEmpty());
        QVERIFY(!sheet->list()->findChild<QWidget*>("noPrintersFound"));
    }
};

QTEST_MAIN(PrintingSettingsPageTest)
#include "tst_printing_settings_page.moc"
