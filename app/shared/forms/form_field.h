#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

#include "shared/forms/validator.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;

// One input of a form with its rules, laid out as the input and, under it,
// the message of its first refused rule. The message stays hidden until the
// form is first checked; once shown, it is checked again at every change of
// the value, so it goes as soon as the input is corrected. A message on
// screen follows a change of the interface language; the input keeps what
// was typed.
//
// Text inputs are bound through the factories below; any other input (a
// picker, a phone field) is bound with a value getter, and connects its own
// change signal to valueChanged.
class FormField : public QWidget {
    Q_OBJECT

public:
    using ValueGetter = std::function<QVariant()>;

    // The field takes the input as its child.
    FormField(QString name, QWidget* input, ValueGetter value, QList<Validator> rules,
              QWidget* parent = nullptr);

    static FormField* forLineEdit(QString name, QLineEdit* input, QList<Validator> rules,
                                  QWidget* parent = nullptr);
    // An e-mail, phone number or other identifier typed on one line: its
    // value, checked and saved, is the text without the blanks around it.
    static FormField* forIdentifier(QString name, QLineEdit* input, QList<Validator> rules,
                                    QWidget* parent = nullptr);
    static FormField* forPlainTextEdit(QString name, QPlainTextEdit* input, QList<Validator> rules,
                                       QWidget* parent = nullptr);
    static FormField* forTextEdit(QString name, QTextEdit* input, QList<Validator> rules,
                                  QWidget* parent = nullptr);

    const QString& name() const { return name_; }
    QWidget* input() const { return input_; }
    QLabel* errorLabel() const { return errorLabel_; }
    QVariant value() const { return value_(); }

    // Runs the rules on the current value and shows the first refusal under
    // the input, or nothing; true when every rule passed.
    bool validate();
    // What the last check refused; nothing before the first check and after
    // a check that passed.
    const std::optional<ValidationMessage>& error() const { return error_; }
    // That refusal in the interface language; empty when there is none.
    QString errorText() const;

    // How reset puts the input back; text inputs restore their text of the
    // moment they were bound.
    void setResetter(std::function<void()> resetter) { resetter_ = std::move(resetter); }
    // Back to the initial value, with no message, as before the first check.
    void reset();

signals:
    void valueChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showError(std::optional<ValidationMessage> error);

    QString name_;
    QWidget* input_;
    QLabel* errorLabel_;
    ValueGetter value_;
    QList<Validator> rules_;
    std::function<void()> resetter_;
    std::optional<ValidationMessage> error_;
};
