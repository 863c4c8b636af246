#include "pages/roles/one_line_label.h"

#include <QEvent>
#include <QFontMetrics>

OneLineLabel::OneLineLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    alignToLine();
    // Its text width when there is room, down to nothing when there is not.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void OneLineLabel::setFullText(const QString& text) {
    fullText_ = text;
    elide();
    updateGeometry();
}

QSize OneLineLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

QSize OneLineLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(fullText_), QLabel::sizeHint().height()};
}

void OneLineLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void OneLineLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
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
    setToolTip(shown == fullText_ ? QString() : fullText_);
}

void OneLineLabel::alignToLine() {
    // A label aligns by its own text's direction; a Latin name in an Arabic
    // row must still start where the row starts.
    const Qt::Alignment start = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    setAlignment(start | Qt::AlignAbsolute | Qt::AlignVCenter);
}
