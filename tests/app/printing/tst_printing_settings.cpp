/*
 * Checks how the chosen printer, the page format and the grid type survive a restart of the app.
 * Tests put raw text into a settings file or write through the service, then replace the services
 * on that same file and look at what the new ones hold. Stored values are read back through the
 * event loop, so restart drains it before a test looks. Unreadable text leaves a setting at its
 * initial state, and a value without a stored form is current for the run alone.
 */
#include <QtTest>
#include <limits>
#include <memory>
#include <variant>

#include "engine/error_guard.h"
#include "engine/local_settings.h"
#include "printing/ext_pdf_page_format.h"
#include "printing/printer_ext.h"
#include "printing/printing_service.h"
#include "services/app_services.h"

// Needed for the page format column of the restore table, which travels through QVariant.
Q_DECLARE_METATYPE(MyPdfPageFormat)

namespace {

// Gives stored values and stream events time to arrive; several passes, as one event may post the
// next.
void drainLoop() {
    for (int pass = 0; pass < 5; ++pass) QCoreApplication::processEvents();
}

// What a subject told one listener, values and errors in one order.
template <class T>
struct Heard {
    // Values and errors share one list, so a test can check that an error came between two values.
    std::vector<std::variant<T, QString>> events;
    engine::Subscription subscription;

    // Both callbacks hold a pointer to this object, so it must stay where it was made for as long
    // as it listens.
    explicit Heard(const engine::Stream<T>& stream) {
        subscription = stream.listen(
            [this](const T& value) { events.emplace_back(value); },
            [this](const std::exception_ptr& error) { events.emplace_back(engine::describeError(error)); });
    }
};

}  // namespace

// The three printing settings as they are kept between runs: what a restart
// brings back, what writing stores, and what cannot be stored.
class PrintingSettingsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Outlives the services, which is what lets restart play a new run of the app on the old file.
    std::shared_ptr<engine::IniSettings> settings_;
    std::unique_ptr<AppServices> services_;

    // A new run of the app's services on the same settings file, its
    // settings read back.
    PrintingService& restart() {
        // The old services go before new ones are made, so two runs never share the settings at
        // once. References to the earlier PrintingService are dead from here on; use the returned
        // one.
        services_.reset();
        services_ = std::make_unique<AppServices>();
        PrintingService& service = PrintingService::instance();
        drainLoop();
        return service;
    }

    // Writes the text as it stands, past the service, so a test can plant content the service
    // itself would never store. Call it before restart, which does the reading.
    void store(const char* key, const QString& text) { settings_->setValue(key, text); }

private slots:
    void init() {
        // The directory is shared by all tests. The file is deleted before it is opened, or values
        // of the previous test would be read back.
        QFile::remove(dir_.filePath("settings.ini"));
        settings_ = std::make_shared<engine::IniSettings>(dir_.filePath("settings.ini"));
        engine::LocalSettings::setInstance(settings_);
    }

    void cleanup() { services_.reset(); }

    void startsWithNoPrinterA4AndGridZero() {
        PrintingService& service = restart();
        // With nothing stored, the printer has no value at all, while the other two settings start
        // with one.
        QVERIFY(!service.printer.hasValue());
        QCOMPARE(service.forceGridType.value(), std::optional<int>(0));
        QVERIFY(service.pageFormat.value()->sameValues(MyPdfPageFormat::a4));
    }

    void restoresTheStoredPrinter() {
        store(PrintingService::kPrinterKey, R"({"url":"p1"})");
        PrintingService& service = restart();
        // The outer optional tells whether the setting has a value, the inner one whether that
        // value is a printer or an explicit none.
        const std::optional<std::optional<Printer>> restored = service.printer.value();
        QVERIFY(restored && *restored);
        const Printer& printer = **restored;
        QCOMPARE(printer.url, QStringLiteral("p1"));
        // Missing fields have their own fallbacks: the name takes the url, the texts stay unset,
        // and the printer counts as available but not as default.
        QCOMPARE(printer.name, QStringLiteral("p1"));
        QCOMPARE(printer.model, std::nullopt);
        QCOMPARE(printer.location, std::nullopt);
        QCOMPARE(printer.comment, std::nullopt);
        QVERIFY(!printer.isDefault);
        QVERIFY(printer.isAvailable);
    }

    void restoresNoPrinterFromTextItCannotRead_data() {
        QTest::addColumn<QString>("stored");
        // The rows fail one step further each time: no text, no JSON, JSON that is an array, an
        // object without url, and a url of the wrong type.
        QTest::newRow("empty") << "";
        QTest::newRow("no JSON") << "p1";
        QTest::newRow("no object") << R"(["p1"])";
        QTest::newRow("no url") << R"({"name":"Office"})";
        QTest::newRow("url that is no text") << R"({"url":7})";
    }

    void restoresNoPrinterFromTextItCannotRead() {
        QFETCH(QString, stored);
        store(PrintingService::kPrinterKey, stored);
        // Has to come before restart, where the message appears. It also demands the message:
        // QTest fails the test if it is not logged.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Cannot read the setting \"printer\""));
        PrintingService& service = restart();
        QVERIFY(!service.printer.hasValue());
    }

    void storesThePrinterAndNoneRemovesIt() {
        PrintingService& service = restart();
        Printer office{"office", "Office", "HP LaserJet", std::nullopt, "2nd floor", true, false};
        service.printer.add(office);
        // Unset fields are written as null instead of being left out, so the stored object always
        // has the same keys in the same order.
        QCOMPARE(settings_->value(PrintingService::kPrinterKey).toString(),
                 QStringLiteral(R"({"url":"office","name":"Office","model":"HP LaserJet","location":null,)"
                                R"("comment":"2nd floor","default":true,"available":false})"));
        QCOMPARE(restart().printer.value(), std::optional<std::optional<Printer>>(office));

        // The restart above destroyed the service used so far, so the current one is fetched
        // again.
        PrintingService& again = PrintingService::instance();
        again.printer.add(std::nullopt);
        // Within the run the setting now holds an explicit none. In the file the key is gone, so
        // after a restart there is no value instead, as on a first start.
        QCOMPARE(again.printer.value(), std::optional<std::optional<Printer>>(std::optional<Printer>()));
        QVERIFY(!settings_->value(PrintingService::kPrinterKey).isValid());
        QVERIFY(!restart().printer.hasValue());
    }

    void printersAreTheSameOnlyInEveryField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("same");
        QTest::newRow("all") << "" << true;
        // One row per field, each changing that field alone, so a field left out of the comparison
        // fails under its own name.
        for (const char* field : {"url", "name", "model", "location", "comment", "default", "available"})
            QTest::newRow(field) << field << false;
    }

    void printersAreTheSameOnlyInEveryField() {
        QFETCH(QString, field);
        QFETCH(bool, same);
        const Printer selected{"office", "Office", "HP", "2nd floor", std::nullopt, true, true};
        Printer other = selected;
        if (field == "url") other.url = "office2";
        if (field == "name") other.name = "Office 2";
        if (field == "model") other.model = std::nullopt;
        if (field == "location") other.location = "1st floor";
        // An empty comment is not the same as no comment.
        if (field == "comment") other.comment = "";
        if (field == "default") other.isDefault = false;
        if (field == "available") other.isAvailable = false;
        QCOMPARE(PrinterExt::compare(other, selected), same);
        // A printer is never the same as having none selected.
        QVERIFY(!PrinterExt::compare(selected, std::nullopt));
    }

    void restoresThePageFormat_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<MyPdfPageFormat>("restored");

        // Points in a centimetre; the margins of 56.69 in the rows below are two of these.
        const double cm = PdfPageFormat::cm;
        QTest::newRow("width and height only")
            << R"({"width":100.0,"height":200.0})" << MyPdfPageFormat(100, 200);
        // The initial A4 in either orientation is not applied.
        QTest::newRow("A4 landscape") << R"({"width":841.8897637795275,"height":595.275590551181,)"
                                         R"("marginBottom":56.69291338582677,"marginLeft":56.69291338582677,)"
                                         R"("marginRight":56.69291338582677,"marginTop":56.69291338582677})"
                                      << MyPdfPageFormat::a4;
        // Unlike A4, a turned A5 is applied: 595.3 wide and 419.5 high comes back as landscape.
        QTest::newRow("A5 landscape") << R"({"width":595.275590551181,"height":419.5275590551181,)"
                                         R"("marginBottom":56.69291338582677,"marginLeft":56.69291338582677,)"
                                         R"("marginRight":56.69291338582677,"marginTop":56.69291338582677})"
                                      << MyPdfPageFormat::a5.landscape();
        // The sides are those of A4, but margins of one centimetre in place of two make it a
        // different format, so it is applied. 17 digits carry the double through the text without
        // loss.
        QTest::newRow("A4 with other margins")
            << QStringLiteral(R"({"width":595.275590551181,"height":841.8897637795275,)"
                              R"("marginBottom":%1,"marginLeft":%1,"marginRight":%1,)"
                              R"("marginTop":%1})")
                   .arg(QString::number(cm, 'g', 17))
            << MyPdfPageFormat(21 * cm, 29.7 * cm, cm, cm, cm, cm);
        // A width written without a decimal point is not accepted as a number of this setting, so
        // the whole format is dropped and A4 stays.
        QTest::newRow("an integer") << R"({"width":100,"height":200.0})" << MyPdfPageFormat::a4;
        QTest::newRow("no height") << R"({"width":100.0})" << MyPdfPageFormat::a4;
        QTest::newRow("no JSON") << "A5" << MyPdfPageFormat::a4;
    }

    void restoresThePageFormat() {
        QFETCH(QString, stored);
        QFETCH(MyPdfPageFormat, restored);
        store(PrintingService::kPageFormatKey, stored);
        PrintingService& service = restart();
        QVERIFY2(service.pageFormat.value()->sameValues(restored),
                 qPrintable(service.pageFormat.value()->cmSize()));
    }

    void rollPaperIsStoredAndComesBack() {
        PrintingService& service = restart();
        // A5 is stored first, so the roll paper has to replace an earlier stored format and not
        // just fill an empty place.
        service.pageFormat.add(MyPdfPageFormat::a5);
        service.pageFormat.add(MyPdfPageFormat::roll80);
        QVERIFY(service.pageFormat.value()->sameValues(MyPdfPageFormat::roll80));
        const MyPdfPageFormat restored = *restart().pageFormat.value();
        QVERIFY(restored.sameValues(MyPdfPageFormat::roll80));
        QCOMPARE(restored.name(), QStringLiteral("Roll80"));
        // JSON has no number for infinity, so the stored form must express the open height in
        // another way and bring it back as infinite.
        QVERIFY(std::isinf(restored.height));
    }

    void aFormatWithNoStoredFormIsCurrentAfterAnError() {
        PrintingService& service = restart();
        service.pageFormat.add(MyPdfPageFormat::a5);
        const QVariant storedA5 = settings_->value(PrintingService::kPageFormatKey);
        // Listening starts after A5 is set, yet A5 is the first event: a new listener is told the
        // current value.
        Heard<MyPdfPageFormat> heard(service.pageFormat.stream());
        drainLoop();
        // Finite sides but an infinite margin. The roll test shows that an open height can be
        // stored; an open margin cannot.
        const MyPdfPageFormat openMargins(100, 200, std::numeric_limits<double>::infinity());
        service.pageFormat.add(openMargins);
        drainLoop();
        // In order: the current A5, the error from storing, then the new format, which becomes
        // current in spite of the error.
        QCOMPARE(heard.events.size(), std::size_t(3));
        QVERIFY(std::get<MyPdfPageFormat>(heard.events[0]).sameValues(MyPdfPageFormat::a5));
        QVERIFY(std::holds_alternative<QString>(heard.events[1]));
        QVERIFY(std::get<MyPdfPageFormat>(heard.events[2]).sameValues(openMargins));
        QVERIFY(service.pageFormat.value()->sameValues(openMargins));
        // The failed write leaves the stored A5 untouched. The open margins last for this run, and
        // the restart below goes back to A5.
        QCOMPARE(settings_->value(PrintingService::kPageFormatKey), storedA5);
        QVERIFY(restart().pageFormat.value()->sameValues(MyPdfPageFormat::a5));
    }

    void restoresTheGridType_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("restored");
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("3") << "3" << 3;
        // Text that is no number falls back to the initial 0.
        QTest::newRow("no number") << "three" << 0;
    }

    void restoresTheGridType() {
        QFETCH(QString, stored);
        QFETCH(int, restored);
        store(PrintingService::kForceGridTypeKey, stored);
        PrintingService& service = restart();
        QCOMPARE(service.forceGridType.value(), std::optional<int>(restored));
        // Whatever was stored before, readable or not, a newly written value replaces it and is
        // there after the next restart.
        service.forceGridType.add(2);
        QCOMPARE(restart().forceGridType.value(), std::optional<int>(2));
    }

    void aValueWrittenBeforeTheStoredOneIsReadWins() {
        store(PrintingService::kForceGridTypeKey, "3");
        // Not restart, because that would drain the loop and read the stored 3 before the write
        // below.
        services_ = std::make_unique<AppServices>();
        PrintingService& service = PrintingService::instance();
        service.forceGridType.add(1);
        // The stored 3 would arrive here. The 1 written earlier has to stay, both as the current
        // value and in the file.
        drainLoop();
        QCOMPARE(service.forceGridType.value(), std::optional<int>(1));
        QCOMPARE(settings_->value(PrintingService::kForceGridTypeKey).toInt(), 1);
    }
};

// Settings need no windows, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(PrintingSettingsTest)
#include "tst_printing_settings.moc"
