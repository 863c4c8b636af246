#include "printing/pdf/pdf_text.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include "printing/pdf/pdf_error.h"

namespace {

// Letters that take the font of the letters around them rather than pick one.
bool joinsNeighbourFont(char32_t ucs4) {
    switch (QChar::category(ucs4)) {
        case QChar::Separator_Space:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Other_Format:
        case QChar::Other_Control:
            return true;
        default:
            return false;
    }
}

// Splits the text into runs, each in the first of the fonts that has its
// letters, keeping a run's font as long as that font has the next letter.
// A letter no font has stays in the run's font and shows as a blank box.
QList<QTextLayout::FormatRange> fontRunsOf(const QString& text, const QList<QFont>& fonts) {
    QList<QFontMetricsF> metrics;
    for (const QFont& font : fonts) metrics.append(QFontMetricsF(font));
    QList<QTextLayout::FormatRange> runs;
    int current = 0;
    qsizetype runStart = 0;
    const auto closeRun = [&](qsizetype end) {
        if (end <= runStart) return;
        QTextLayout::FormatRange run{int(runStart), int(end - runStart), {}};
        run.format.setFont(fonts[current]);
        runs.append(run);
    };
    for (qsizetype at = 0, next = 0; at < text.size(); at = next) {
        char32_t letter = text.at(at).unicode();
        next = at + 1;
        if (QChar::isHighSurrogate(letter) && next < text.size() && text.at(next).isLowSurrogate())
            letter = QChar::surrogateToUcs4(text.at(at), text.at(next++));
        if (joinsNeighbourFont(letter) || metrics[current].inFontUcs4(letter)) continue;
        for (int candidate = 0; candidate < metrics.size(); ++candidate) {
            if (candidate == current || !metrics[candidate].inFontUcs4(letter)) continue;
            closeRun(at);
            runStart = at;
            current = candidate;
            break;
        }
    }
    closeRun(text.size());
    return runs;
}

double lineOffset(PdfTextAlign align, Qt::LayoutDirection direction, double freeWidth) {
    const bool rtl = direction == Qt::RightToLeft;
    switch (align) {
        case PdfTextAlign::left:
            return 0;
        case PdfTextAlign::right:
            return freeWidth;
        case PdfTextAlign::center:
            return freeWidth / 2;
        case PdfTextAlign::start:
            return rtl ? freeWidth : 0;
        case PdfTextAlign::end:
            return rtl ? 0 : freeWidth;
    }
    return 0;
}

// Wider than any page: the line width of a text whose parent sets no limit.
constexpr double kUnlimitedLineWidth = 1e6;

}  // namespace

PdfText::PdfText(QString text, PdfTextStyle style, PdfTextOptions options)
    : text_(std::move(text)), style_(std::move(style)), options_(options) {
    // The layout breaks lines at line separators only.
    text_.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

namespace {

struct LaidOutText {
    std::shared_ptr<QTextLayout> layout;
    double widest = 0;
    double height = 0;
};

}  // namespace

PdfLayout PdfText::layout(const PdfConstraints& constraints, const PdfContext& context) const {
    const std::optional<PdfFont> face = style_.font ? style_.font : context.baseFont;
    if (!face)
        throw PdfError(PdfError::noFont, QStringLiteral("A text has no font and its page no base font"));
    const Qt::LayoutDirection direction = options_.direction.value_or(context.direction);
    const double lineWidth = constraints.hasBoundedWidth() ? constraints.maxWidth : kUnlimitedLineWidth;

    const auto layOut = [&](double fontSize) {
        const auto fontOf = [&](const PdfFont& of) {
            QFont font = of.font(fontSize, style_.fontWeight);
            font.setUnderline(style_.underline);
            return font;
        };
        LaidOutText laid{std::make_shared<QTextLayout>(text_, fontOf(*face), context.device)};
        QTextOption option;
        option.setTextDirection(direction);
        // Lines are placed by hand below, in the box's final width.
        option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setWrapMode(style_.wholeWords ? QTextOption::WordWrap
                                             : QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        laid.layout->setTextOption(option);
        if (!style_.fontFallback.isEmpty()) {
            QList<QFont> fonts{fontOf(*face)};
            for (const PdfFont& fallback : style_.fontFallback) fonts.append(fontOf(fallback));
            laid.layout->setFormats(fontRunsOf(text_, fonts));
        }
        laid.layout->beginLayout();
        for (int lines = 0; options_.maxLines <= 0 || lines < options_.maxLines; ++lines) {
            QTextLine line = laid.layout->createLine();
            if (!line.isValid()) break;
            line.setLineWidth(lineWidth);
            line.setPosition(QPointF(0, laid.height));
            laid.height += line.height();
            laid.widest = std::max(laid.widest, line.naturalTextWidth());
        }
        laid.layout->endLayout();
        return laid;
    };

    double fontSize = style_.fontSize;
    LaidOutText laid = layOut(fontSize);
    // A word wider than its line overflows it: the text shrinks by as much
    // (a little more when glyph sizes do not scale exactly), which may move
    // other words but breaks none.
    for (int pass = 0; style_.wholeWords && laid.widest > lineWidth && pass < 3; ++pass) {
        fontSize *= lineWidth / laid.widest * (pass == 0 ? 1.0 : 0.98);
        laid = layOut(fontSize);
    }
    const std::shared_ptr<QTextLayout>& text = laid.layout;
    const double widest = laid.widest;
    const double height = laid.height;

    const QSizeF size = constraints.constrain(QSizeF(widest, height));
    for (int i = 0; i < text->lineCount(); ++i) {
        QTextLine line = text->lineAt(i);
        const double free = std::max(0.0, size.width() - line.naturalTextWidth());
        line.setPosition(QPointF(lineOffset(options_.align, direction, free), line.y()));
    }
    return {size, [text, color = style_.color](QPainter& painter, QPointF at) {
                painter.save();
                painter.setPen(color);
                text->draw(&painter, at);
                painter.restore();
            }};
}
