#include "pages/roles/one_line_label.h"

#include <QEvent>
#include <QFontMetrics>

OneLineLabel::OneLineLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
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
    if (event->type() == QEvent::FontChange) elide();
}

void OneLineLabel::elide() {
    const QString shown = fontMetrics().elidedText(fullText_, Qt::ElideRight, std::max(width(), 1));
    if (text() != shown) setText(shown);
    setToolTip(shown == fullText_ ? QString() : fullText_);
}
