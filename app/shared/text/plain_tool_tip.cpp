#include "shared/text/plain_tool_tip.h"

#include <QWidget>

QString PlainToolTip::of(const QString& text) {
    if (text.isEmpty()) return {};
    // Escaped inside a paragraph, the text is always taken as rich text and
    // shows its characters: "&amp;" typed by someone stays "&amp;", spaces and
    // line breaks stay, and a long text still wraps.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped());
}

void PlainToolTip::set(QWidget* widget, const QString& text) {
    const QString tip = of(text);
    if (widget->toolTip() != tip) widget->setToolTip(tip);
}
