#include "shared/one_line_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <cmath>

#include "shared/text/plain_tool_tip.h"

OneLineLabel::OneLineLabel(QWidget* parent) : DataLabel(parent) {
    alignToLine();
    // Its text width when there is room, down to nothing when there is not.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void OneLineLabel::setFullText(const QString& text) {
    fullText_ = text;
    elide();
    updateGeometry();
}

void OneLineLabel::setCentred(bool centred) {
    centred_ = centred;
    alignToLine();
}

QSize OneLineLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

QSize OneLineLabel::sizeHint() const {
    // Rounded up: the eliding measures the text in fractions of a pixel, and
    // a width rounded down cuts the name's last letter with room to spare.
    const int width = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(fullText_)));
    return {width, QLabel::sizeHint().height()};
}

void OneLineLabel::resizeEvent(QResizeEvent* event) {
    DataLabel::resizeEvent(event);
    elide();
}

void OneLineLabel::changeEvent(QEvent* event) {
    DataLabel::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) alignToLine();
    if (event->type() == QEvent::FontChange) {
        elide();
        // The style sheet's font arrives after the first size was asked for.
        updateGeometry();
    }
}

void OneLineLabel::elide() {
    const QString shown = fontMetrics().elidedText(fullText_, Qt::ElideRight, std::max(width(), 1));
    if (text() != shown) setText(shown);
    PlainToolTip::set(this, shown == fullText_ ? QString() : fullText_);
}

void OneLineLabel::alignToLine() {
    // A label aligns by its own text's direction; a Latin name in an Arabic
    // row must still start where the row starts.
    const Qt::Alignment start = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    setAlignment(centred_ ? Qt::AlignCenter : start | Qt::AlignAbsolute | Qt::AlignVCenter);
}
