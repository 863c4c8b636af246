/*
 * Treats a group of fields as one: validates, reads and resets them in the order they were added.
 * Each operation goes through fields(), which leaves out those already deleted, so a field may be
 * destroyed before the form.
 */
#include "shared/forms/form.h"

void Form::addField(FormField* field) {
    fields_ << field;
    connect(field, &FormField::valueChanged, this, &Form::changed);
}

QList<FormField*> Form::fields() const {
    QList<FormField*> alive;
    for (const QPointer<FormField>& field : fields_)
        if (field) alive << field.data();
    return alive;
}

// With duplicate names the first field added is found, whereas values() keeps the last one's
// value.
FormField* Form::field(const QString& name) const {
    for (FormField* field : fields())
        if (field->name() == name) return field;
    return nullptr;
}

bool Form::validate() {
    bool valid = true;
    // validate() stands before valid so that it runs for each field; the other way round, checking
    // would stop at the first failure and later errors would not show.
    for (FormField* field : fields()) valid = field->validate() && valid;
    if (FormField* first = firstInvalidField()) first->input()->setFocus(Qt::OtherFocusReason);
    return valid;
}

FormField* Form::firstInvalidField() const {
    for (FormField* field : fields())
        if (field->error()) return field;
    return nullptr;
}

QVariantMap Form::values() const {
    QVariantMap values;
    for (FormField* field : fields()) values.insert(field->name(), field->value());
    return values;
}

void Form::reset() {
    for (FormField* field : fields()) field->reset();
}
