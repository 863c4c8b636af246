// 100 one-page documents laid out by the document kit (texts measured and
// placed by the kit's rows and columns, written, then finished by the
// information pass) against the same pages written with bare QPdfWriter and
// QPainter calls at positions worked out by hand. Both sides use the same
// fonts, read from their Debian packages' files, and are checked to give the
// same text before timing.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPdfWriter>

#include "bench/pdf_words.h"
#include "bench/ratio_summary.h"
#include "printing/pdf/pdf_document.h"
#include "printing/pdf/pdf_flex.h"
#include "printing/pdf/pdf_page.h"
#include "printing/pdf/pdf_text.h"

namespace {

// Each side builds the same page from titleOf, latinLine and arabicLine, then returns the finished
// PDF as bytes. Before its timed loop, a side calls sidesAgree, which compares the words of one
// kit document with those of its bare twin and skips the benchmark if they differ. That check also
// loads the shared fonts, so reading them stays out of the figure. One timed iteration writes all
// kDocuments documents, so the reported time is for the batch of 100.
constexpr int kDocuments = 100;
constexpr int kLatinLines = 30;
constexpr int kArabicLines = 6;
// Points, like kA4: 20 mm is 20 * 72 / 25.4 = 56.69, and the A4 width of 210 mm gives 595.28.
constexpr double kMargin = 56.69291338582677;
const QSizeF kA4(595.275590551181, 841.8897637795275);

QByteArray fontFile(const char* path) {
    QFile file(QString::fromLatin1(path));
    // qFatal ends the program, so no caller ever receives empty data for a font that cannot be
    // opened.
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing font %s: run tools/packages.sh", path);
    return file.readAll();
}

struct Fonts {
    PdfFont inter = PdfFont::fromData(fontFile("/usr/share/fonts/opentype/inter/Inter-Regular.otf"));
    PdfFont arabic = PdfFont::fromData(fontFile("/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"));
};

const Fonts& fonts() {
    // Loaded on the first call rather than at program start, when no QGuiApplication exists yet.
    static const Fonts loaded;
    return loaded;
}

QString titleOf(int document) {
    // The number is padded to four digits here but not in latinLine: document 7 is R-0007 in the
    // title and R-7 in the lines.
    return QStringLiteral("Inspection Certificate R-%1").arg(document, 4, 10, QLatin1Char('0'));
}
QString latinLine(int document, int line) {
    return QStringLiteral("Request R-%1 line %2: quantity 3, store Tavok").arg(document).arg(line);
}
QString arabicLine(int line) {
    return QStringLiteral("سطر رقم %1 من الشهادة").arg(line);
}

QByteArray kitDocument(int number) {
    // The column holds 1 + 30 + 6 = 37 texts. Only the Arabic ones name a font; the others leave
    // it to the page's baseFont.
    std::vector<PdfWidget> lines{pdfText(titleOf(number), {.fontSize = 18})};
    for (int line = 0; line < kLatinLines; ++line)
        lines.push_back(pdfText(latinLine(number, line), {.fontSize = 10}));
    for (int line = 0; line < kArabicLines; ++line)
        lines.push_back(pdfText(arabicLine(line), {.font = fonts().arabic, .fontSize = 10},
                                {.direction = Qt::RightToLeft}));
    PdfDocument document({.title = titleOf(number), .creator = QStringLiteral("Tavok Quilm")});
    document.addPage(
        PdfPage({.size = kA4, .margins = {kMargin, kMargin, kMargin, kMargin}, .baseFont = fonts().inter},
                pdfColumn(lines, {.crossAlign = PdfCrossAlign::stretch})));
    return document.save();
}

QFont bareFont(const PdfFont& face, double size) {
    QFont font(face.family());
    font.setPointSizeF(size);
    return font;
}

QByteArray bareDocument(int number) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, so kA4 and kMargin serve as coordinates
    // without scaling.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point);
    writer.setTitle(titleOf(number));
    writer.setCreator(QStringLiteral("Tavok Quilm"));
    QPainter painter(&writer);
    // The painter's origin lies inside the margins, so y starts at 0 and only the width needs them
    // taken off: 595.28 - 2 * 56.69 = 481.89.
    const double width = kA4.width() - 2 * kMargin;
    double y = 0;
    const auto line = [&](const QFont& font, const QString& text, Qt::Alignment alignment) {
        painter.setFont(font);
        // Measured for the writer, not the screen, so the height is in the same units as y. The
        // lambda moves y on, so the order of the calls is the order down the page.
        const double height = QFontMetricsF(font, &writer).height();
        painter.drawText(QRectF(0, y, width, height), int(alignment), text);
        y += height;
    };
    line(bareFont(fonts().inter, 18), titleOf(number), Qt::AlignLeft);
    const QFont body = bareFont(fonts().inter, 10);
    for (int i = 0; i < kLatinLines; ++i) line(body, latinLine(number, i), Qt::AlignLeft);
    painter.setLayoutDirection(Qt::RightToLeft);
    const QFont arabic = bareFont(fonts().arabic, 10);
    for (int i = 0; i < kArabicLines; ++i) line(arabic, arabicLine(i), Qt::AlignRight);
    // Ending the painter completes the PDF in the buffer; this has to happen before bytes is
    // returned.
    painter.end();
    return bytes;
}

bool sidesAgree(benchmark::State& state) {
    const QStringList kit = pdfWords(kitDocument(7));
    // Two empty word lists would compare equal, so an empty one counts as a failure. Words and
    // their order are compared, not their positions on the page.
    if (kit.isEmpty() || kit != pdfWords(bareDocument(7))) {
        state.SkipWithError("the kit's page and the bare page do not hold the same text");
        return false;
    }
    return true;
}

void kitSide(benchmark::State& state) {
    if (!sidesAgree(state)) return;
    for (auto _ : state)
        for (int document = 0; document < kDocuments; ++document)
            benchmark::DoNotOptimize(kitDocument(document));
}

void bareSide(benchmark::State& state) {
    if (!sidesAgree(state)) return;
    for (auto _ : state)
        for (int document = 0; document < kDocuments; ++document)
            benchmark::DoNotOptimize(bareDocument(document));
}

// These register before main runs, but the functions are first called by RunSpecifiedBenchmarks,
// when the application exists.
BENCHMARK(kitSide)->Name("pdf/kit")->Unit(benchmark::kMillisecond);
BENCHMARK(bareSide)->Name("pdf/bare_writer")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before the application is made, because Qt picks its platform there. A value already in
    // the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    summary.printRatio("kit/bare_writer [100 one-page documents]", "pdf/kit", "pdf/bare_writer", 3);
    benchmark::Shutdown();
    return summary.anyFailed() ? 1 : 0;
}
