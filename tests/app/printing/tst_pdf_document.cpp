#include <QThread>
#include <QtTest>
#include <optional>

#include "printing/pdf/pdf_background.h"
#include "printing/pdf/pdf_container.h"
#include "printing/pdf/pdf_document.h"
#include "printing/pdf/pdf_error.h"
#include "printing/pdf/pdf_flex.h"
#include "printing/pdf/pdf_page.h"
#include "printing/pdf/pdf_text.h"
#include "printing/pdf/pdf_widget_ext.h"
#include "tests/support/await_task.h"
#include "tests/support/document_fonts.h"
#include "tests/support/poppler_tools.h"
#include "tests/support/shipped_fonts_only.h"

namespace {

// An element that notes the thread it was laid out on.
class ThreadProbe : public PdfElement {
public:
    explicit ThreadProbe(QThread** seen) : seen_(seen) {}
    PdfLayout layout(const PdfConstraints& constraints, const PdfContext&) const override {
        *seen_ = QThread::currentThread();
        return {constraints.constrain({10, 10}), {}};
    }

private:
    QThread** seen_;
};

// The columns of a rendered row where the grey level changes, left to right.
QList<int> edgesAlong(const QImage& image, int y) {
    QList<int> edges;
    for (int x = 1; x < image.width(); ++x)
        if (qAbs(qGray(image.pixel(x, y)) - qGray(image.pixel(x - 1, y))) > 40) edges << x;
    return edges;
}

}  // namespace

// Documents written by the kit and read back by poppler-utils. The system's
// fonts are hidden: a face found in a PDF came from the bytes the test gave.
class PdfDocumentTest : public QObject {
    Q_OBJECT

    std::optional<PdfFont> inter_;
    std::optional<PdfFont> arabic_;

    PdfPageSetup a4() const { return {.margins = {40, 40, 40, 40}, .baseFont = inter_}; }

private slots:
    void initTestCase() {
        TAVOK_VERIFY_NO_SYSTEM_FONTS();
        inter_ = PdfFont::fromData(testing::DocumentFonts::inter());
        arabic_ = PdfFont::fromData(testing::DocumentFonts::arabic());
    }

    void latinAndArabicTextAreEmbeddedAndExtractable() {
        PdfDocument document;
        document.addPage(
            PdfPage(a4(), pdfColumn({pdfText(QStringLiteral("Inspection Certificate")),
                                     pdfText(QStringLiteral("شهادة فحص"), {.font = arabic_, .fontSize = 14},
                                             {.direction = Qt::RightToLeft})},
                                    {.crossAlign = PdfCrossAlign::stretch})));
        const testing::PopplerFile pdf(document.save());

        QCOMPARE(pdf.info().value("Pages"), QStringLiteral("1"));
        QStringList names;
        for (const auto& font : pdf.fonts()) {
            QVERIFY2(font.embedded, qPrintable(font.name));
            names << font.name;
        }
        names.sort();
        QCOMPARE(names, (QStringList{"Inter-Regular", "NotoSansArabic-Regular"}));

        // Shaped Arabic comes out as presentation forms: compatibility
        // normalisation gives the letters back.
        QString text = pdf.text().normalized(QString::NormalizationForm_KC);
        text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\f]")));
        QCOMPARE(text.simplified(), QStringLiteral("Inspection Certificate شهادة فحص"));
    }

    void expandedChildrenShareTheRowByFlex() {
        // Two boxes of flex 1 and 3 across 400 points: 100 and 300 points wide.
        PdfDocument document;
        document.addPage(
            PdfPage({.size = {480, 200}, .margins = {40, 40, 40, 40}},
                    pdfRow({PDFWidgetExt::expanded(pdfContainer({.height = 50, .color = Qt::black})),
                            PDFWidgetExt::expanded(pdfContainer({.height = 50, .color = Qt::gray}), 3)})));
        const QImage page = testing::PopplerFile(document.save()).render();
        QCOMPARE(edgesAlong(page, 60), (QList<int>{40, 140, 440}));
    }

    void documentWithoutPagesIsRefused() {
        try {
            PdfDocument().save();
            QFAIL("a document without pages was written");
        } catch (const PdfError& error) {
            QCOMPARE(error.reason(), PdfError::noPages);
        }
        QVERIFY_THROWS_EXCEPTION(PdfError, testing::awaitTask(PdfBackground::save(PdfDocument())));
    }

    void isWrittenOffTheInterfaceThread() {
        QThread* laidOutOn = nullptr;
        PdfDocument document({.title = QStringLiteral("Background")});
        document.addPage(PdfPage(a4(), std::make_shared<ThreadProbe>(&laidOutOn)));
        const QByteArray bytes = testing::awaitTask(PdfBackground::save(std::move(document)));
        QVERIFY(laidOutOn != nullptr);
        QVERIFY(laidOutOn != QThread::currentThread());
        QCOMPARE(testing::PopplerFile(bytes).info().value("Title"), QStringLiteral("Background"));
    }
};

TAVOK_SHIPPED_FONTS_TEST_MAIN(PdfDocumentTest)
#include "tst_pdf_document.moc"
