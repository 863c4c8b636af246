#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include "shared/forms/form_field.h"

// The fields of one form in their order. The page checks the form when its
// main button is pressed: every field shows its first refusal, and the first
// field that failed takes the focus (pages that also show that message in a
// toast or banner read it from firstInvalidField). The fields belong to the
// page's widgets; the form only refers to them.
class Form : public QObject {
    Q_OBJECT

public:
    explicit Form(QObject* parent = nullptr) : QObject(parent) {}

    void addField(FormField* field);
    QList<FormField*> fields() const;
    // The field of that name, or null.
    FormField* field(const QString& name) const;

    // Checks every field; true when all passed.
    bool validate();
    // The first field, in form order, that the last check refused; null when none.
    FormField* firstInvalidField() const;
    // Each field's current value under its name.
    QVariantMap values() const;
    // Every field back to its initial value, without messages.
    void reset();

signals:
    // Any field's value changed.
    void changed();

private:
    QList<QPointer<FormField>> fields_;
};
