/*
 * Checks that colour channels are rounded to whole numbers, that darkness is judged by luma, and
 * that a colour converts to its contrasting colour and to PDF fractions.
 */
#include <QtTest>

#include "extensions/my_color.h"

class MyColorTest : public QObject {
    Q_OBJECT

private slots:
    void channelsAreWholeNumbers() {
        const QColor color = QColor::fromRgbF(0.5f, 1.0f, 0.0f);
        QCOMPARE(MyColor::red(color), 128);  // 127.5 rounds up
        QCOMPARE(MyColor::green(color), 255);
        QCOMPARE(MyColor::blue(color), 0);
        QCOMPARE(MyColor::red(QColor(12, 34, 56)), 12);
    }

    void isDarkByLuma_data() {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("dark");
        QTest::newRow("black") << QColor(Qt::black) << true;
        // The limit itself belongs to dark: luma 128 is dark, 129 is not.
        QTest::newRow("grey 128, luma exactly 128") << QColor(128, 128, 128) << true;
        QTest::newRow("grey 129") << QColor(129, 129, 129) << false;
        QTest::newRow("white") << QColor(Qt::white) << false;
        // Blue weighs little in luma and green the most, so equally full channels give opposite
        // answers.
        QTest::newRow("pure blue is dark") << QColor(0, 0, 255) << true;
        QTest::newRow("pure green is light") << QColor(0, 255, 0) << false;
        QTest::newRow("an HSV colour is read by its RGB") << QColor::fromHsv(0, 0, 129) << false;
    }
    void isDarkByLuma() {
        QFETCH(QColor, color);
        QFETCH(bool, dark);
        QCOMPARE(MyColor::isDark(color), dark);
        // Dark input gives white; light input gives one fixed, opaque colour, whatever the input
        // was.
        QCOMPARE(MyColor::invertedDarkColor(color),
                 dark ? QColor(Qt::white) : QColor(0xE5, 0xE7, 0xEB, 0xFF));
    }

    void pdfColorInFractions() {
        // Each channel is divided by 255: 51 / 255 = 0.2 and 102 / 255 = 0.4.
        const PdfColor pdf = MyColor::pdfColor(QColor(255, 0, 51, 102));
        QCOMPARE(pdf.red, 1.0);
        QCOMPARE(pdf.green, 0.0);
        QCOMPARE(pdf.blue, 0.2);
        QCOMPARE(pdf.alpha, 0.4);
    }
};

QTEST_GUILESS_MAIN(MyColorTest)
#include "tst_my_color.moc"
