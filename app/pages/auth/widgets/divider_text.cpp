/*
 * Sets a label between two lines in a row; setText() changes only the label, and the layout
 * adjusts the lines.
 */
#include "pages/auth/widgets/divider_text.h"
#include "widgets/theme_style_sheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace {

QFrame* dividerLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    return line;
}

}  // namespace

DividerText::DividerText(QWidget* parent) : QWidget(parent), label_(new QLabel(this)) {
    setObjectName(QStringLiteral("dividerText"));
    ThemeStyleSheet::setStyleProperty(label_, ThemeStyleSheet::kRoleProperty, "secondaryText");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(12);
    // Both lines have stretch 1 and the label none, so they share the remaining width equally and
    // the text stays in the middle.
    row->addWidget(dividerLine(this), 1);
    row->addWidget(label_);
    row->addWidget(dividerLine(this), 1);
}

void DividerText::setText(const QString& text) {
    label_->setText(text);
}
