/*
 * Shows a text wrapped to a limited number of lines, the last one cut with an ellipsis when the
 * text runs on. linesAt does the wrapping for painting, heightForWidth and isElided, so the three
 * agree for the same width and font. Nothing is cached: each call lays the text out again.
 */
#include "shared/max_lines_label.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

MaxLinesLabel::MaxLinesLabel(QString text, int maxLines, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), maxLines_(maxLines) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Cut on purpose: the layout checks leave it be.
    setProperty("layoutAuditExempt", true);
}

void MaxLinesLabel::setText(QString text) {
    if (text == text_) return;
    text_ = std::move(text);
    updateGeometry();
    update();
}

QStringList MaxLinesLabel::linesAt(int width, bool* elided) const {
    QStringList lines;
    if (elided) *elided = false;
    // A widget without width yet gives no lines and counts as not elided.
    if (width <= 0) return lines;
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With maxLines_ 2 the second line, reached when one is stored, takes all that remains. A
        // maxLines_ below 1 never matches, and the text wraps without limit.
        if (lines.size() == maxLines_ - 1) {
            // The last line takes the rest of the text, cut to the width.
            const QString rest = text_.mid(line.textStart());
            // Runs of whitespace become single spaces. The comparison below uses the same
            // simplified text, so lost spaces alone do not count as a cut.
            const QString cut = fontMetrics().elidedText(rest.simplified(), Qt::ElideRight, width);
            if (elided) *elided = cut != rest.simplified();
            lines << cut;
            break;
        }
        lines << text_.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

bool MaxLinesLabel::isElided() const {
    bool elided = false;
    linesAt(width(), &elided);
    return elided;
}

QSize MaxLinesLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text_) + 1, fontMetrics().lineSpacing()};
}

QSize MaxLinesLabel::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * 4, fontMetrics().lineSpacing()};
}

int MaxLinesLabel::heightForWidth(int width) const {
    // At least one line's height, even when linesAt returns nothing.
    return std::max<qsizetype>(1, linesAt(width).size()) * fontMetrics().lineSpacing();
}

void MaxLinesLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const int spacing = fontMetrics().lineSpacing();
    // Each line reads in the text's own direction, so a Latin name in an
    // Arabic row keeps its punctuation in place, and starts where the row starts.
    QTextOption option(Qt::AlignVCenter | Qt::AlignAbsolute |
                       (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    option.setTextDirection(text_.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    // The lines are already broken, and a second wrapping could push words out of their one-line
    // box.
    option.setWrapMode(QTextOption::NoWrap);
    int y = 0;
    for (const QString& line : linesAt(width())) {
        painter.drawText(QRect(0, y, width(), spacing), line, option);
        y += spacing;
    }
}

void MaxLinesLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The size hints and the wrapping come from the font's metrics.
    if (event->type() == QEvent::FontChange) updateGeometry();
}
