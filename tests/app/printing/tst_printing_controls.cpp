/*
 * Drives two printing controls as a user would: one button that navigates to a PDF preview for
 * some requests, and one selector that picks a printer and then prints. The button is checked by
 * the router's location after a press, the selector by what its print callback saw and by the
 * stored setting. The router, the printing service and the settings are shared by all the tests,
 * so cleanup() resets the router and each selector test sets the service's printer itself. Much of
 * the work ends asynchronously, which is why many checks poll.
 */
#include <QMenu>
#include <QStandardPaths>
#include <QUrlQuery>
#include <QtTest>
#include <memory>

#include "../../support/await_task.h"
#include "../../support/printing_plugin_in_place.h"
#include "../../support/private_cups.h"
#include "../routing/app_router_window.h"
#include "../routing/routing_fixture.h"
#include "engine/local_settings.h"
#include "models/product_request.h"
#include "printing/printer_icon_button.h"
#include "printing/printers_selector.h"
#include "printing/printing_button.h"
#include "printing/printing_service.h"
#include "routing/routing_service.h"

using namespace testing;

namespace {

ProductRequest requestWithId(const QString& id) {
    ProductRequest request;
    request.id = id;
    return request;
}

// The list lives in the lambda and not in the coroutine's frame, so the callback must outlive a
// running call. The coroutine never suspends before reading it, and QCoro tasks start at once, so
// the copy is made during the call.
PrintingButton::Callback handing(QList<ProductRequest> requests) {
    return [requests]() -> QCoro::Task<QList<ProductRequest>> { co_return requests; };
}

QStringList checkedNames(QMenu* menu) {
    QStringList names;
    for (QAction* action : menu->actions())
        if (action->isChecked()) names << action->text();
    return names;
}

}  // namespace

// The printing button through the app's router, and the printer selector
// against a print server of the test's own.
class PrintingControlsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateCups> cups;
    std::unique_ptr<RoutingFixture> fixture;
    std::unique_ptr<PrintingPluginInPlace> printing;
    std::unique_ptr<QWidget> window;
    QTemporaryDir settingsDir;

    // Navigation ends some time after the press that started it, so tests that expect a new page
    // poll this.
    static QUrl location() { return RoutingService::router()->currentLocation(); }
    static PrintingService& service() { return PrintingService::instance(); }

    // Counts the prints and remembers the selected printer each one found.
    struct PrintLog {
        QList<std::optional<Printer>> printers;
        // The returned callback keeps a pointer to this log, so the log has to be declared before
        // the selector that uses it and thus be destroyed after it.
        std::function<QCoro::Task<>()> onPrint() {
            return [this]() -> QCoro::Task<> {
                // The value is doubly optional: the outer layer is empty when no value was ever
                // added, the inner one when the value is "no printer". Both are logged as nullopt.
                printers << service().printer.value().value_or(std::nullopt);
                co_return;
            };
        }
    };

private slots:
    void initTestCase() {
        // Sends the standard paths to test locations, so the user's own files are left alone. It
        // has to precede any code that looks up a path.
        QStandardPaths::setTestModeEnabled(true);
        // The print server goes first: the print clients read where it is once.
        if (!PrivateCups::unavailableReason().isEmpty()) QSKIP(qPrintable(PrivateCups::unavailableReason()));
        cups = std::make_unique<PrivateCups>();
        QVERIFY2(cups->failure().isEmpty(), qPrintable(cups->failure()));
        // Installed before the fixture and the plugin are made, so that whatever they read or
        // write goes to the temporary directory.
        engine::LocalSettings::setInstance(
            std::make_shared<engine::IniSettings>(settingsDir.filePath(QStringLiteral("settings.ini"))));
        fixture = std::make_unique<RoutingFixture>();
        printing = std::make_unique<PrintingPluginInPlace>();
        QVERIFY(fixture->enter("owner", "s1"));
    }
    void cleanupTestCase() {
        // The reverse of the order in initTestCase(): the print server goes last, while nothing
        // that may talk to it is left.
        printing.reset();
        fixture.reset();
        cups.reset();
    }
    void cleanup() {
        // The window goes before the router is reset, so it never shows a router that has been
        // taken away.
        window.reset();
        RoutingService::reset();
        // Waiters resume as posted events: a push the router let go of and a
        // printer list read again after a press end here, not after the test.
        QTest::qWait(50);
    }

    void buttonOpensThePreviewOfTheChosenDocument_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("proforma");
        QTest::newRow("pressed") << ""
                                 << "certPdfPreview"
                                 << "false";
        QTest::newRow("inspection certificate") << "inspection_certificate"
                                                << "certPdfPreview"
                                                << "false";
        QTest::newRow("invoice") << "invoice"
                                 << "invoicePdfPreview"
                                 << "false";
        QTest::newRow("proforma invoice") << "proforma_invoice"
                                          << "invoicePdfPreview"
                                          << "true";
        // A value that is none of the menu's entries leads to the same page as a plain press.
        QTest::newRow("other text") << "receipt"
                                    << "certPdfPreview"
                                    << "false";
    }
    void buttonOpensThePreviewOfTheChosenDocument() {
        QFETCH(QString, value);
        QFETCH(QString, page);
        QFETCH(QString, proforma);
        window = showAppRouter(window, "/settings");
        QTRY_COMPARE(location().path(), QStringLiteral("/settings"));
        PrintingButton button("printing", handing({requestWithId("r1"), requestWithId("r2")}), window.get());
        button.show();
        // A click hands back no task, so the checks below have to poll. onItemSelected() returns
        // one, which is awaited here, and an exception in it would surface.
        if (value.isEmpty())
            button.button()->click();
        else
            awaitTask(button.onItemSelected(value));
        QTRY_VERIFY(location().path().endsWith('/' + page));
        const QUrlQuery query(location());
        // Fully decoded, so the comparison holds whether or not the URL escapes the comma between
        // the ids.
        QCOMPARE(query.queryItemValue("reqIDs", QUrl::FullyDecoded), QStringLiteral("r1,r2"));
        QCOMPARE(query.queryItemValue("proforma_invoice"), proforma);
        QTRY_VERIFY(!button.button()->busy());
        // The outer optional has to be filled: the busy state must have been set and ended as an
        // empty QString. A state that was never set would not compare equal.
        QCOMPARE(button.busy.value(), std::optional<QString>(QString()));
    }

    void buttonWithNoRequestsOpensNothing() {
        window = showAppRouter(window, "/settings");
        QTRY_COMPARE(location().path(), QStringLiteral("/settings"));
        PrintingButton button("printing", handing({}), window.get());
        awaitTask(button.onItemSelected("invoice"));
        // There is no event to wait for when nothing should happen, so a late navigation gets 100
        // ms to show itself.
        QTest::qWait(100);
        QCOMPARE(location().path(), QStringLiteral("/settings"));
        QVERIFY(!button.button()->busy());
        QCOMPARE(button.busy.value(), std::optional<QString>(QString()));
    }

    void aFailingCallbackEndsTheBusyStateAndReachesTheCaller() {
        window = showAppRouter(window, "/settings");
        PrintingButton button(
            "printing",
            []() -> QCoro::Task<QList<ProductRequest>> {
                throw std::runtime_error("requests unavailable");
                // Never reached, but it makes the lambda a coroutine. Without it the exception
                // would leave the plain call itself instead of being kept in the task and rethrown
                // where that is awaited.
                co_return {};
            },
            window.get());
        // The exception has to pass through onItemSelected() unchanged, and the busy state must be
        // over by the time the caller sees it.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(button.onItemSelected("invoice")));
        QCOMPARE(button.busy.value(), std::optional<QString>(QString()));
        QTRY_VERIFY(!button.button()->busy());
    }

    void ctrlPOpensTheCertificatePreview() {
        window = showAppRouter(window, "/settings");
        QTRY_COMPARE(location().path(), QStringLiteral("/settings"));
        auto* button = new PrintingButton("printing", handing({requestWithId("r7")}), window.get());
        button->show();
        // Qt matches shortcuts only in the active window, so a key sent before the activation is
        // through would be lost. The key goes to the window, not the button, to show that the
        // button needs no focus.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(location().path().endsWith(QStringLiteral("/certPdfPreview")));
        QCOMPARE(QUrlQuery(location()).queryItemValue("reqIDs", QUrl::FullyDecoded), QStringLiteral("r7"));
    }

    void menuShowsItsHeaderAndEntries() {
        PrintingButton button("printing", handing({}));
        std::unique_ptr<QMenu> menu(button.makeMenu());
        QStringList values;
        // The header is a disabled action, so this filter leaves the entries that can be chosen.
        // It still takes index 0, which is why the first entry is at index 1 below.
        for (QAction* action : menu->actions())
            if (action->isEnabled()) values << action->data().toString();
        QCOMPARE(values, (QStringList{"inspection_certificate", "invoice", "proforma_invoice"}));
        QCOMPARE(menu->actions().at(1)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        QVERIFY(menu->actions().at(2)->shortcut().isEmpty());
    }

    void selectorFirstPressGivesThePrinterAValueThenOffersTheMenu() {
        // The service outlives each test, so the printer an earlier one left behind is cleared
        // first.
        service().printer.add(std::nullopt);
        auto stored = engine::LocalSettings::instance().value(PrintingService::kPrinterKey);
        // Depends on the order of the tests: later ones store a printer under this key, and Qt
        // Test runs the slots as they are declared.
        QVERIFY(!stored.isValid());
        PrintLog log;
        PrintersSelector selector(log.onPrint(), service());
        QTRY_VERIFY(selector.canManagePrintersFuture.isCompleted());
        QVERIFY2(selector.canManagePrintersFuture.value().value_or(false),
                 "the CUPS print support is needed");
        QTRY_VERIFY(!selector.menuPrinters().isEmpty());
        // Shows that the list comes from the test's own server and not from a printer of the
        // machine.
        QCOMPARE(selector.menuPrinters().first().url, cups->queue());

        selector.button()->click();
        // Checked without polling: the callback has to be called during the click itself.
        QCOMPARE(log.printers.size(), 1);
        QCOMPARE(log.printers.first(), std::nullopt);
        QTRY_VERIFY(!selector.button()->busy());
        QVERIFY(selector.offersMenu());
    }

    void choosingAPrinterStoresItAndPrintsOnItOnce() {
        PrintLog log;
        PrintersSelector selector(log.onPrint(), service());
        service().printer.add(std::nullopt);
        QTRY_VERIFY(selector.offersMenu());
        std::unique_ptr<QMenu> menu(selector.makeMenu());
        QVERIFY(checkedNames(menu.get()).isEmpty());
        const Printer chosen = selector.menuPrinters().first();
        menu->actions().first()->trigger();
        // The log reads the printer from the service at the moment of printing, so this also
        // proves that the choice reaches the service before the print starts. One entry means one
        // print.
        QCOMPARE(log.printers, QList<std::optional<Printer>>{chosen});
        QCOMPARE(engine::LocalSettings::instance().value(PrintingService::kPrinterKey).toString(),
                 chosen.toJson());
        QTRY_VERIFY(!selector.button()->busy());
        // The marks are read from a newly made menu, which reflects the choice just made.
        std::unique_ptr<QMenu> again(selector.makeMenu());
        QCOMPARE(checkedNames(again.get()), QStringList{chosen.name});
    }

    void aPrinterDifferingOnlyInAvailabilityGetsNoMark() {
        service().printer.add(std::nullopt);
        // No callback is needed, as nothing is pressed in this test.
        PrintersSelector selector({}, service());
        QTRY_VERIFY(selector.canManagePrintersFuture.isCompleted());
        QTRY_VERIFY(!selector.menuPrinters().isEmpty());
        Printer other = selector.menuPrinters().first();
        // Everything else, the URL included, stays the same, so a mark set by URL or name alone
        // would show up here.
        other.isAvailable = !other.isAvailable;
        service().printer.add(other);
        std::unique_ptr<QMenu> menu(selector.makeMenu());
        QVERIFY(menu);
        QVERIFY(checkedNames(menu.get()).isEmpty());
    }

    void withoutManagedPrintersThereIsNoMenuAndPressingKeepsThePrinter() {
        Printer kept;
        kept.url = "kept";
        service().printer.add(kept);
        PrintLog log;
        PrintersSelector selector(log.onPrint(), service());
        QTRY_VERIFY(selector.canManagePrintersFuture.isCompleted());
        // Waits until there are printers, so that the missing menu below can only be due to the
        // answer false and not to an empty list.
        QTRY_VERIFY(!selector.printersFuture.value().value_or(QList<Printer>()).isEmpty());
        // The platform's answer when it cannot list printers.
        selector.canManagePrintersFuture.reset();
        awaitTask(selector.canManagePrintersFuture.complete(false));
        QVERIFY(!selector.offersMenu());
        // makeMenu() gives null when no menu is offered, so callers have to check its result.
        QVERIFY(!selector.makeMenu());
        selector.button()->click();
        QCOMPARE(log.printers.size(), 1);
        QCOMPARE(service().printer.value(), std::optional<std::optional<Printer>>(kept));
        // The printer was only added to the service, never chosen from a menu, so it is the press
        // that has to store it.
        QCOMPARE(engine::LocalSettings::instance().value(PrintingService::kPrinterKey).toString(),
                 kept.toJson());
    }
};

QTEST_MAIN(PrintingControlsTest)
#include "tst_printing_controls.moc"
