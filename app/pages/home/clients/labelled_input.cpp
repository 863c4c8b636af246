/*
 * Stacks a label over an input and sets their words from translation keys. The constructor,
 * setHint and a language change all end in translate, which looks the keys up again, so the keys
 * are kept, not the translated text.
 */
#include "pages/home/clients/labelled_input.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "widgets/theme_style_sheet.h"

LabelledInput::LabelledInput(QString labelKey, QWidget* field, QWidget* parent)
    : QWidget(parent), labelKey_(std::move(labelKey)), label_(new QLabel(this)) {
    label_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("fieldLabel"));
    label_->setBuddy(field);
    label_->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(label_);
    column->addWidget(field);
    translate();
}

void LabelledInput::setHint(QLineEdit* input, QString hintKey) {
    // The input is neither reparented nor owned through this pointer, so it must live as long as
    // this widget.
    hinted_ = input;
    hintKey_ = std::move(hintKey);
    translate();
}

void LabelledInput::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
}

void LabelledInput::translate() {
    label_->setText(MyString::tr(labelKey_));
    if (hinted_) hinted_->setPlaceholderText(MyString::tr(hintKey_));
}
