/*
 * Binds an input widget to a list of rules and shows the first refusal in a label beneath it. The
 * text factories supply the value getter, forward the input's change signal to valueChanged and
 * record how to restore the initial text. A check starts from outside through validate; after
 * that, valueChanged repeats it for as long as a refusal stands. Checks and resets both end in
 * showError, which keeps the stored error, the label and the input's error property in step.
 */
#include "shared/forms/form_field.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include "shared/forms/validators.h"
#include "widgets/theme_style_sheet.h"

FormField::FormField(QString name, QWidget* input, ValueGetter value, QList<Validator> rules, QWidget* parent)
    : QWidget(parent),
      name_(std::move(name)),
      input_(input),
      errorLabel_(new QLabel(this)),
      value_(std::move(value)),
      rules_(std::move(rules)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(input_);
    layout->addWidget(errorLabel_);
    // Leading is left in left-to-right and right in right-to-left layouts, so
    // the message starts where the input's text starts in every language.
    errorLabel_->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    errorLabel_->setWordWrap(true);
    errorLabel_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("fieldError"));
    errorLabel_->hide();
    // A message on screen never outlives its cause.
    connect(this, &FormField::valueChanged, this, [this] {
        // With no refusal standing, a change is not checked. Once a repeat passes, the error is
        // empty and changes go unchecked until validate is called again.
        if (error_) validate();
    });
}

FormField* FormField::forLineEdit(QString name, QLineEdit* input, QList<Validator> rules, QWidget* parent) {
    auto* field = new FormField(
        std::move(name), input, [input] { return QVariant(input->text()); }, std::move(rules), parent);
    connect(input, &QLineEdit::textChanged, field, &FormField::valueChanged);
    // The text is captured here, at binding, so the initial text must be in the input before this
    // call.
    field->setResetter([input, initial = input->text()] { input->setText(initial); });
    return field;
}

// Only the getter trims: " 12 " is checked as "12" while the input keeps its blanks, and reset
// restores the untrimmed text.
FormField* FormField::forIdentifier(QString name, QLineEdit* input, QList<Validator> rules, QWidget* parent) {
    auto* field = new FormField(
        std::move(name), input, [input] { return QVariant(input->text().trimmed()); }, std::move(rules),
        parent);
    connect(input, &QLineEdit::textChanged, field, &FormField::valueChanged);
    field->setResetter([input, initial = input->text()] { input->setText(initial); });
    return field;
}

FormField* FormField::forPlainTextEdit(QString name, QPlainTextEdit* input, QList<Validator> rules,
                                       QWidget* parent) {
    auto* field = new FormField(
        std::move(name), input, [input] { return QVariant(input->toPlainText()); }, std::move(rules), parent);
    connect(input, &QPlainTextEdit::textChanged, field, &FormField::valueChanged);
    field->setResetter([input, initial = input->toPlainText()] { input->setPlainText(initial); });
    return field;
}

FormField* FormField::forTextEdit(QString name, QTextEdit* input, QList<Validator> rules, QWidget* parent) {
    auto* field = new FormField(
        std::move(name), input, [input] { return QVariant(input->toPlainText()); }, std::move(rules), parent);
    connect(input, &QTextEdit::textChanged, field, &FormField::valueChanged);
    // Kept as HTML because the plain text given to the rules would lose the formatting on reset.
    field->setResetter([input, initial = input->toHtml()] { input->setHtml(initial); });
    return field;
}

bool FormField::validate() {
    showError(Validators::firstFailure(rules_, value()));
    return !error_;
}

QString FormField::errorText() const {
    return error_ ? error_->text() : QString();
}

void FormField::reset() {
    // Restoring the text can fire valueChanged and, with an error standing, check the initial
    // value, so the error is cleared afterwards.
    if (resetter_) resetter_();
    showError(std::nullopt);
}

void FormField::showError(std::optional<ValidationMessage> error) {
    error_ = std::move(error);
    errorLabel_->setText(errorText());
    errorLabel_->setVisible(error_.has_value());
    ThemeStyleSheet::setStyleProperty(input_, ThemeStyleSheet::kErrorProperty, error_.has_value());
}

void FormField::changeEvent(QEvent* event) {
    // Only the wording is renewed; the rules do not run again.
    if (event->type() == QEvent::LanguageChange && error_) errorLabel_->setText(errorText());
    QWidget::changeEvent(event);
}
