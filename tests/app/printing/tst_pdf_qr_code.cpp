/*
 * Checks that a QR code survives the trip through a PDF: a text is encoded on a page, the page is
 * rendered to pixels, and a barcode reader has to give back the same text and error correction
 * level. A second test checks that unusable input is refused while the code is being made, before
 * any document exists.
 */
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <QtTest>

#include "printing/pdf/pdf_document.h"
#include "printing/pdf/pdf_error.h"
#include "printing/pdf/pdf_page.h"
#include "printing/pdf/pdf_qr_code.h"
#include "tests/support/poppler_tools.h"

Q_DECLARE_METATYPE(PdfQrErrorCorrection)

// QR codes written into a PDF, drawn by poppler and read back by zxing-cpp.
class PdfQrCodeTest : public QObject {
    Q_OBJECT

private slots:
    void codesReadBackWithTheirLevel_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<PdfQrErrorCorrection>("level");
        QTest::addColumn<QString>("readLevel");
        QTest::newRow("request link, medium")
            << "https://tavok.example/orders/8f3kQ2?store=s-17" << PdfQrErrorCorrection::medium << "M";
        QTest::newRow("site, high") << "tavok.example" << PdfQrErrorCorrection::high << "H";
        QTest::newRow("Arabic text, low") << "شهادة فحص رقم 12" << PdfQrErrorCorrection::low << "L";
        QTest::newRow("long text, quartile")
            << QString(300, QLatin1Char('q')) << PdfQrErrorCorrection::quartile << "Q";
    }
    void codesReadBackWithTheirLevel() {
        QFETCH(QString, data);
        QFETCH(PdfQrErrorCorrection, level);
        QFETCH(QString, readLevel);
        // 40 points, as the documents print them, with white paper around.
        PdfDocument document;
        document.addPage(PdfPage({.size = {120, 120}, .margins = {40, 40, 40, 40}},
                                 pdfQrCode(data, {.size = 40, .errorCorrection = level})));
        // At 300 dots per inch, 40 points become about 167 pixels (40 / 72 * 300).
        const QImage page = testing::PopplerFile(document.save()).render(1, 300);

        // The view borrows the pixels, so the page has to outlive it. Lum means one byte per
        // pixel, which the render has to match, and the row stride is passed because QImage pads
        // its rows.
        const ZXing::ImageView view(page.constBits(), page.width(), page.height(), ZXing::ImageFormat::Lum,
                                    int(page.bytesPerLine()));
        const ZXing::Result result =
            ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
        QVERIFY2(result.isValid(), "no QR code found");
        QCOMPARE(QString::fromStdString(result.text()), data);
        QCOMPARE(QString::fromStdString(result.ecLevel()), readLevel);
    }

    void textsNoCodeCanHoldAreRefused_data() {
        QTest::addColumn<QString>("data");
        QTest::newRow("empty") << QString();
        // Past the 2,953 bytes of the largest code at the lowest level.
        QTest::newRow("too long") << QString(3000, QLatin1Char('x'));
    }
    void textsNoCodeCanHoldAreRefused() {
        QFETCH(QString, data);
        try {
            pdfQrCode(data, {.errorCorrection = PdfQrErrorCorrection::low});
            // Reached only if nothing was thrown; the reason is then compared too, so another
            // PdfError does not pass.
            QFAIL("a QR code was made");
        } catch (const PdfError& error) {
            QCOMPARE(error.reason(), PdfError::badQrCode);
        }
    }
};

QTEST_MAIN(PdfQrCodeTest)
#include "tst_pdf_qr_code.moc"
